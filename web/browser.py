# Headless Chromium driven over the DevTools protocol, for the web page's tests and
# benchmark: serves a folder on 127.0.0.1, opens it, runs script in the page, clicks,
# presses keys, and keeps every console error and uncaught exception the page raises.
import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket

HERE = os.path.dirname(os.path.abspath(__file__))
SERVE = os.path.join(HERE, "..", "scripts", "serve-web")
CHROMIUM_FLAGS = ["--headless=new", "--no-sandbox", "--use-angle=swiftshader",
                  "--enable-unsafe-swiftshader", "--no-first-run", "--mute-audio",
                  "--remote-debugging-port=0", "--window-size=1024,768"]


class BrowserError(Exception):
    pass


class Page:
    def __init__(self, folder):
        self.profile = tempfile.mkdtemp(prefix="rz-chromium-")
        self.server = subprocess.Popen([SERVE, folder, "--port", "0"], stdout=subprocess.PIPE,
                                       text=True)
        self.url = self.server.stdout.readline().strip()
        if not self.url.startswith("http://127.0.0.1:"):
            self.close()
            raise BrowserError(f"the page server did not start ({folder})")
        chromium = shutil.which("chromium")
        if not chromium:
            self.close()
            raise BrowserError("chromium is not installed (scripts/bootstrap installs it)")
        self.browser = subprocess.Popen([chromium, *CHROMIUM_FLAGS,
                                         f"--user-data-dir={self.profile}", "about:blank"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.errors = []
        self.next_id = 0
        self.socket = self._connect(time.time() + 30)
        self.send("Runtime.enable")
        self.send("Log.enable")
        self.send("Page.enable")

    def _connect(self, deadline):
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        while time.time() < deadline:
            if self.browser.poll() is not None:
                break
            if os.path.exists(port_file):
                with open(port_file) as f:
                    lines = f.read().split()
                if lines:
                    try:
                        with urllib.request.urlopen(f"http://127.0.0.1:{lines[0]}/json/list") as r:
                            targets = [t for t in json.load(r) if t["type"] == "page"]
                        if targets:
                            return websocket.create_connection(
                                targets[0]["webSocketDebuggerUrl"], timeout=600,
                                suppress_origin=True)
                    except OSError:
                        pass
            time.sleep(0.1)
        self.close()
        raise BrowserError("chromium did not start (headless, SwiftShader)")

    def _event(self, message):
        method, params = message.get("method"), message.get("params", {})
        if method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "assert"):
            self.errors.append(" ".join(str(a.get("value", a.get("description", "")))
                                        for a in params.get("args", [])))
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            self.errors.append(details.get("exception", {}).get("description")
                               or details.get("text", "exception"))
        elif method == "Log.entryAdded" and params.get("entry", {}).get("level") == "error":
            self.errors.append(params["entry"].get("text", ""))

    def send(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise BrowserError(f"{method}: {message['error'].get('message')}")
                return message.get("result", {})
            self._event(message)

    def open(self, path=""):
        self.send("Page.navigate", url=self.url + path)

    def run(self, script):
        """The value of a script (awaited when it is a promise)."""
        result = self.send("Runtime.evaluate", expression=script, awaitPromise=True,
                           returnByValue=True)
        if "exceptionDetails" in result:
            raise BrowserError(f"{script[:60]}...: "
                               + result["exceptionDetails"].get("exception", {})
                               .get("description", "exception"))
        return result.get("result", {}).get("value")

    def wait_for(self, script, timeout):
        deadline = time.time() + timeout
        while time.time() < deadline:
            value = self.run(script)
            if value:
                return value
            time.sleep(0.05)
        raise BrowserError(f"timed out after {timeout} s waiting for: {script}")

    def click(self, selector):
        box = self.run(f"(() => {{ const r = document.querySelector('{selector}')"
                       ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1], button="left",
                      clickCount=1)

    def press_key(self, key, code):
        for kind in ("keyDown", "keyUp"):
            self.send("Input.dispatchKeyEvent", type=kind, key=key, code=code)

    def screenshot(self):
        """The page as PNG bytes."""
        return base64.b64decode(self.send("Page.captureScreenshot", format="png")["data"])

    def bytes_at(self, pointer_script, count):
        """count bytes of the module's memory from the address a script gives."""
        text = self.run(f"(() => {{ const p = {pointer_script}; let s = '';"
                        f" const b = Module.HEAPU8.subarray(p, p + {count});"
                        " for (let i = 0; i < b.length; i += 32768)"
                        " s += String.fromCharCode.apply(null, b.subarray(i, i + 32768));"
                        " return btoa(s); })()")
        return base64.b64decode(text)

    def close(self):
        for process in (getattr(self, "browser", None), getattr(self, "server", None)):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
        if getattr(self, "server", None) and self.server.stdout:
            self.server.stdout.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *args):
        self.close()
