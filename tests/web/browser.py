"""The site of the browser build served on 127.0.0.1 and opened in a fresh
headless Chromium, driven through Selenium and the DevTools protocol: the
viewport's size and pixels per CSS pixel, mouse, touch and keys sent where
a player's would arrive, the picture read back from the screen, and the
game's kept files read from IndexedDB."""
import base64
import functools
import http.server
import os
import shutil
import struct
import subprocess
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

# The browser build's paths (platform/emscripten/site.h): the kept folder
# is IDBFS's database, its files keyed by their paths.
KEPT_DATABASE = "/home/web_user/dudovado/kept"
CHROMEDRIVER = "/usr/bin/chromedriver"


def fail(text):
    print("FAIL:", text)
    raise SystemExit(1)


class Site:
    """A static server of one folder on a free port of 127.0.0.1; every
    load a first one unless cacheable."""

    def __init__(self, folder, cacheable=False):
        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **{".wasm": "application/wasm"})

            def log_message(self, *args):
                pass

            def end_headers(self):
                if not cacheable:
                    self.send_header("Cache-Control", "no-store")
                super().end_headers()

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                      functools.partial(Handler, directory=folder))
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = "http://127.0.0.1:%d/index.html" % self.server.server_address[1]

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Picture:
    """A screenshot: pixel (x, y) in device pixels as an (r, g, b) tuple."""

    def __init__(self, png):
        self.size = struct.unpack(">II", png[16:24])
        self.png = png
        self.rgb = subprocess.run(["convert", "png:-", "-depth", "8", "rgb:-"], input=png, check=True,
                                  capture_output=True).stdout

    def __call__(self, x, y):
        i = (y * self.size[0] + x) * 3
        return tuple(self.rgb[i:i + 3])

    def save(self, path):
        with open(path, "wb") as f:
            f.write(self.png)


class Browser:
    """A fresh headless Chromium, its viewport width x height CSS pixels at
    scale device pixels each. Nothing it does reaches beyond 127.0.0.1."""

    def __init__(self, width=800, height=600, scale=1, flags=()):
        self.profile = tempfile.mkdtemp(prefix="dudovado-chromium-")
        options = webdriver.ChromeOptions()
        for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--user-data-dir=" + self.profile, "--force-color-profile=srgb",
                     "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
                     "--window-size=%d,%d" % (width, height)) + tuple(flags):
            options.add_argument(flag)
        # Chromium's sandbox cannot start as root.
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        self.scale = scale
        self.resize(width, height, scale)

    def cdp(self, command, **params):
        return self.driver.execute_cdp_cmd(command, params)

    def resize(self, width, height, scale=None):
        if scale is not None:
            self.scale = scale
        self.width, self.height = width, height
        self.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=self.scale,
                 mobile=False)

    def open(self, url):
        self.driver.get(url)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def shot(self):
        return Picture(base64.b64decode(self.cdp("Page.captureScreenshot", format="png")["data"]))

    # Input at a device pixel of the viewport, sent as CSS pixels.
    def _css(self, point):
        return point[0] / self.scale + 0.5 / self.scale, point[1] / self.scale + 0.5 / self.scale

    def move(self, point):
        x, y = self._css(point)
        self.cdp("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y, button="none")

    def click(self, point, button="left"):
        x, y = self._css(point)
        mask = {"left": 1, "right": 2}[button]
        self.cdp("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y, button="none")
        self.cdp("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button=button, buttons=mask,
                 clickCount=1)
        self.cdp("Input.dispatchMouseEvent", type="mouseReleased", x=x, y=y, button=button, buttons=0,
                 clickCount=1)

    def touch(self, points):
        """One finger down at the first point, moved through the others,
        lifted at the last."""
        css = [self._css(p) for p in points]
        self.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": css[0][0], "y": css[0][1]}])
        for x, y in css[1:]:
            time.sleep(0.05)
            self.cdp("Input.dispatchTouchEvent", type="touchMove", touchPoints=[{"x": x, "y": y}])
        self.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def key(self, kind, key="Escape", code=27):
        self.cdp("Input.dispatchKeyEvent", type=kind, key=key, code=key, windowsVirtualKeyCode=code,
                 nativeVirtualKeyCode=code)

    def kept_files(self):
        """The kept folder's files in IndexedDB, by name, as bytes."""
        files = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const request = indexedDB.open(arguments[0]);
            request.onerror = () => done(null);
            request.onsuccess = () => {
                const db = request.result;
                const out = {};
                if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); done(out); return; }
                const cursor = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').openCursor();
                cursor.onsuccess = (event) => {
                    const c = event.target.result;
                    if (!c) { db.close(); done(out); return; }
                    if (c.value.contents) out[c.key] = Array.from(c.value.contents);
                    c.continue();
                };
            };""", KEPT_DATABASE)
        if files is None:
            fail("IndexedDB could not be opened")
        return {os.path.basename(k): bytes(v) for k, v in files.items()}

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)


def wait_for(what, check, timeout=20.0, pause=0.1):
    deadline = time.time() + timeout
    while True:
        value = check()
        if value:
            return value
        if time.time() > deadline:
            fail("timed out waiting for " + what)
        time.sleep(pause)
