#!/usr/bin/env python3
"""Opens the pages kalipto writes in a headless browser and checks what a
reader sees there.

Two sets of pages are written: the examples, and the fixture beside this
script, which holds headers saved as UTF-8 (with and without a byte-order
mark) next to one saved as ISO-8859-1. For each set the browser, driven
through chromedriver's WebDriver interface, follows every link from the
index and checks that:
  - every link between the pages reaches a page that exists, accented class
    names included, and every page written is reached; only the background
    image and the foot's home-page address may point elsewhere;
  - each member declaration reads exactly as written in its header;
  - the tool's own texts (titles, headings, captions) read right after the
    browser's own decoding, and nothing reads as mangled UTF-8;
  - a comment from a UTF-8 header reads the same as the same comment from an
    ISO-8859-1 header, the euro sign included.
Screenshots of an index and of class pages are saved in the output folder.

The browser is chromium and its chromedriver, found on PATH or named by
KALIPTO_CHROMIUM and KALIPTO_CHROMEDRIVER. Without them the check is skipped
(exit status 77), unless KALIPTO_REQUIRE_BROWSER=1 asks for a failure.

Only the standard library is used.
"""

import argparse
import base64
import collections
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.parse
import urllib.request

SKIP_STATUS = 77
WINDOW = (900, 700)
TOOL_WHITESPACE = " \t\n\v\f\r"

# What the pages gather for the checks, read in the browser in one call.
PAGE_FACTS_SCRIPT = """
const text = e => e ? e.innerText : null;
const bold = Array.from(document.querySelectorAll('b > p'));
const include = bold.find(p => p.innerText.startsWith('#include "'));
const background = document.body.getAttribute('background');
return {
  url: location.href,
  title: document.title,
  headings: Array.from(document.querySelectorAll('h1')).map(text),
  paragraphs: Array.from(document.querySelectorAll('p')).map(text),
  bold: bold.map(text),
  comment: include ? text(include.parentElement.nextElementSibling) : null,
  links: Array.from(document.querySelectorAll('a[href]')).map(
      a => ({href: a.href, normal: a.className === 'normal', text: a.innerText})),
  background: background === null ? null : new URL(background, location.href).href,
  body: document.body.innerText,
};
"""


class Failures:
    def __init__(self):
        self.messages = []

    def check(self, condition, message):
        if not condition:
            self.messages.append(message)
        return condition


def find_program(variable, names):
    named = os.environ.get(variable)
    if named:
        return named if os.access(named, os.X_OK) else None
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    return None


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Browser:
    """One chromium session, driven through chromedriver over HTTP."""

    def __init__(self, driver, binary, work_dir):
        # Loopback only: never through a proxy from the environment.
        self.http = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        self.profile = tempfile.mkdtemp(prefix="profile-", dir=work_dir)
        self.log = open(os.path.join(work_dir, "chromedriver.log"), "wb")
        port = free_port()
        self.base = "http://127.0.0.1:%d" % port
        self.driver = subprocess.Popen(
            [driver, "--port=%d" % port], stdout=self.log, stderr=subprocess.STDOUT,
            stdin=subprocess.DEVNULL)
        self.session = None
        try:
            self.wait_until_ready()
            self.session = self.call("POST", "/session", {"capabilities": {"alwaysMatch": {
                "browserName": "chrome",
                "goog:chromeOptions": {"binary": binary, "args": self.flags()},
            }}})["sessionId"]
        except Exception:
            self.close()
            raise

    def flags(self):
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + self.profile,
                 "--window-size=%d,%d" % WINDOW, "--hide-scrollbars"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # chromium refuses its sandbox to root
        return flags

    def wait_until_ready(self):
        deadline = time.monotonic() + 30
        while True:
            try:
                if self.call("GET", "/status").get("ready"):
                    return
            except OSError:
                pass
            if self.driver.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("chromedriver did not start; see chromedriver.log")
            time.sleep(0.1)

    def call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with self.http.open(request, timeout=60) as response:
                return json.load(response)["value"]
        except urllib.error.HTTPError as error:
            raise RuntimeError("WebDriver %s %s: %s" % (method, path, error.read()[:500]))

    def open(self, url):
        self.call("POST", "/session/%s/url" % self.session, {"url": url})

    def run(self, script):
        return self.call("POST", "/session/%s/execute/sync" % self.session,
                         {"script": script, "args": []})

    def screenshot(self, path):
        png = base64.b64decode(self.call("GET", "/session/%s/screenshot" % self.session))
        with open(path, "wb") as out:
            out.write(png)

    def close(self):
        if self.session:
            try:
                self.call("DELETE", "/session/" + self.session)
            except (OSError, RuntimeError):
                pass
            self.session = None
        self.driver.terminate()
        try:
            self.driver.wait(10)
        except subprocess.TimeoutExpired:
            self.driver.kill()
            self.driver.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)


def header_text(path):
    """A header's text as the tool reads it: CR before LF dropped, byte 26
    ending it, UTF-8 where the whole file is valid UTF-8, else ISO-8859-1."""
    with open(path, "rb") as header:
        data = header.read()
    data = data.split(b"\x1a", 1)[0].replace(b"\r\n", b"\n")
    try:
        return data.decode("utf-8").removeprefix("\ufeff")
    except UnicodeDecodeError:
        return data.decode("latin-1")


def member_declarations(text):
    """The member declarations of a header, found by the rules the tool
    follows: the line after a documentation comment in a class body, unless
    it starts a nested class."""
    lines = [line.strip(TOOL_WHITESPACE) for line in text.split("\n")]
    declarations = []
    depth = 0
    at = 0
    while at < len(lines):
        line = lines[at]
        at += 1
        if line == "/**":
            while at < len(lines) and lines[at] != "*/":
                at += 1
            at += 1
            declaration = lines[at] if at < len(lines) else ""
            if depth == 0 or declaration.startswith("class "):
                while at < len(lines) and "{" not in lines[at]:
                    at += 1
                at += 1
                depth += 1
            else:
                declarations.append(declaration.split("{", 1)[0])
                at += 1
        elif line == "};" and depth > 0:
            depth -= 1
    return declarations


def shown(text):
    """|text| as a browser lays it out: runs of whitespace as one blank."""
    return " ".join(text.split())


def generate(tool, headers, site):
    shutil.rmtree(site, ignore_errors=True)
    os.makedirs(site)
    patterns = [os.path.join(headers, name) for name in sorted(os.listdir(headers))
                if name.endswith(".h")]
    run = subprocess.run([os.path.abspath(tool)] + patterns, cwd=site, capture_output=True)
    if run.returncode != 0 or len(os.listdir(site)) < 2:
        raise RuntimeError("kalipto wrote no pages from %s: %r" % (headers, run.stderr))
    return patterns


def file_of(url):
    """The file a file: URL names, as the file system's bytes."""
    parts = urllib.parse.urlsplit(url)
    if parts.scheme != "file":
        return None
    return os.path.normpath(urllib.parse.unquote_to_bytes(parts.path))


def crawl(browser, site, home_page, failures):
    """Visits every page reachable from the index; returns their facts by
    file."""
    site_bytes = os.fsencode(os.path.abspath(site))
    index = os.path.join(site_bytes, b"index.html")
    pages = {}
    pending = [index]
    while pending:
        page = pending.pop()
        if page in pages:
            continue
        browser.open("file://" + urllib.parse.quote(page))
        facts = browser.run(PAGE_FACTS_SCRIPT)
        pages[page] = facts
        where = os.fsdecode(os.path.basename(page))
        failures.check(facts["background"] == "file://" + urllib.parse.quote(
            os.path.join(site_bytes, b"fundo.jpg")), "%s: background %s" % (where,
                                                                           facts["background"]))
        for link in facts["links"]:
            target = file_of(link["href"])
            if not link["normal"]:
                failures.check(link["href"] == home_page,
                               "%s: link outside the pages: %s" % (where, link["href"]))
            elif failures.check(target is not None and os.path.dirname(target) == site_bytes
                                and os.path.isfile(target),
                                "%s: link %r to %s reaches no page" % (where, link["text"],
                                                                        link["href"])):
                pending.append(target)
    written = {os.path.join(site_bytes, name) for name in os.listdir(site_bytes)
               if name.endswith(b".html")}
    failures.check(set(pages) == written, "%s: pages written but not reached: %s" % (
        site, sorted(os.fsdecode(p) for p in written - set(pages))))
    return pages


MANGLED = ("\u00c3", "\u00c2", "\u00e2\u20ac", "\ufffd")  # UTF-8 read as a single-byte code


def check_texts(name, pages, failures):
    index = None
    for page, facts in pages.items():
        where = "%s %s" % (name, os.fsdecode(os.path.basename(page)))
        failures.check(not any(m in facts["body"] for m in MANGLED),
                       "%s: mangled text: %r" % (where, facts["body"][:300]))
        if os.path.basename(page) == b"index.html":
            index = facts
            continue
        failures.check(facts["headings"] and facts["title"] == facts["headings"][0],
                       "%s: title %r, headings %r" % (where, facts["title"], facts["headings"]))
        for paragraph in facts["paragraphs"]:
            if paragraph.startswith("Membros "):
                failures.check(paragraph in ("Membros p\u00fablicos:", "Membros protegidos:",
                                             "Membros privados:"),
                               "%s: caption %r" % (where, paragraph))
            if paragraph.startswith("Veja"):
                failures.check(paragraph.startswith("Veja tamb\u00e9m: "),
                               "%s: see-also %r" % (where, paragraph))
    failures.check(index["title"] == "\u00cdndice" and index["headings"] == ["\u00cdndice"],
                   "%s index: title %r, headings %r" % (name, index["title"], index["headings"]))
    failures.check(index["paragraphs"][:1] == ["Hierarquia:"] and
                   "Lista em ordem alfab\u00e9tica:" in index["paragraphs"],
                   "%s index: captions %r" % (name, index["paragraphs"]))


def check_declarations(name, headers, pages, failures):
    expected = collections.Counter(
        shown(d) for header in headers for d in member_declarations(header_text(header)))
    seen = collections.Counter(
        shown(text) for facts in pages.values() for text in facts["bold"]
        if not text.startswith('#include "'))
    failures.check(seen == expected, "%s: declarations not as written:\n  missing %r\n  shown %r"
                   % (name, sorted((expected - seen).elements()),
                      sorted((seen - expected).elements())))
    return sum(expected.values())


def facts_of(pages, site, class_name):
    return pages.get(os.path.join(os.fsencode(os.path.abspath(site)),
                                  (class_name + ".html").encode("utf-8")))


def check_fixture(pages, site, failures):
    """The fixture's own points: the same accented comment from both kinds of
    header, the euro sign, and every section caption."""
    comment = "Uma cole\u00e7\u00e3o de pe\u00e7as: a\u00e7\u00e3o, \u00eanfase e pre\u00e7o em \u20ac."
    for class_name in ("Cole\u00e7\u00e3o", "Conjunto"):
        facts = facts_of(pages, site, class_name)
        if failures.check(facts is not None, "fixture: no page for " + class_name):
            failures.check(facts["comment"] == comment,
                           "fixture %s: comment %r" % (class_name, facts["comment"]))
    captions = {p for facts in pages.values() for p in facts["paragraphs"]}
    for caption in ("Membros p\u00fablicos:", "Membros protegidos:", "Membros privados:"):
        failures.check(caption in captions, "fixture: no caption " + caption)
    base = facts_of(pages, site, "Pe\u00e7a")
    if failures.check(base is not None, "fixture: no page for Pe\u00e7a"):
        failures.check("Veja tamb\u00e9m: Cole\u00e7\u00e3o, Conjunto, Tri\u00e2ngulo"
                       in base["paragraphs"], "fixture: see-also %r" % base["paragraphs"])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tool", required=True, help="the kalipto executable")
    parser.add_argument("--source", required=True, help="the source tree")
    parser.add_argument("--out", required=True, help="folder for pages and screenshots")
    parser.add_argument("--home-page", required=True, help="the address in the page foot")
    args = parser.parse_args()

    binary = find_program("KALIPTO_CHROMIUM", ["chromium", "chromium-browser"])
    driver = find_program("KALIPTO_CHROMEDRIVER", ["chromedriver"])
    if not binary or not driver:
        missing = " and ".join(n for n, p in (("chromium", binary), ("chromedriver", driver))
                               if not p)
        reason = "no %s found (install chromium chromium-driver, or set KALIPTO_CHROMIUM " \
                 "and KALIPTO_CHROMEDRIVER)" % missing
        if os.environ.get("KALIPTO_REQUIRE_BROWSER") == "1":
            print("FAILED: " + reason)
            return 1
        print("SKIPPED: " + reason)
        return SKIP_STATUS

    started = time.monotonic()
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    here = os.path.dirname(os.path.abspath(__file__))
    sets = [("demo", os.path.join(os.path.abspath(args.source), "examples")),
            ("fixture", os.path.join(here, "fixture"))]
    failures = Failures()
    browser = Browser(driver, binary, out)
    try:
        for name, headers_dir in sets:
            site = os.path.join(out, name)
            headers = generate(args.tool, headers_dir, site)
            pages = crawl(browser, site, args.home_page, failures)
            check_texts(name, pages, failures)
            count = check_declarations(name, headers, pages, failures)
            if name == "fixture":
                check_fixture(pages, site, failures)
            print("%s: %d pages, %d declarations checked" % (name, len(pages), count))
        browser.open("file://" + urllib.parse.quote(os.path.join(out, "demo", "index.html")))
        browser.screenshot(os.path.join(out, "demo-index.png"))
        browser.open("file://" + urllib.parse.quote(os.path.join(out, "demo", "Forma.html")))
        browser.screenshot(os.path.join(out, "demo-class.png"))
        browser.open("file://" + urllib.parse.quote(
            os.path.join(out, "fixture", "Cole\u00e7\u00e3o.html")))
        browser.screenshot(os.path.join(out, "fixture-class.png"))
    finally:
        browser.close()

    for message in failures.messages:
        print("FAILED: " + message)
    print("browser check took %.1f s; screenshots in %s" % (time.monotonic() - started, out))
    return 1 if failures.messages else 0


if __name__ == "__main__":
    sys.exit(main())
