#!/usr/bin/python3
# The show's web page in a real browser (headless Chromium, WebGL 2 on SwiftShader),
# against the native build. Fails when Chromium cannot start.
# web_test.py PAGE_FOLDER RIZIVIZ_TOOL
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web"))
from browser import Page  # noqa: E402

PAGE = TOOL = None
W, H = 400, 300

# Frames at these show times (Boot, Seed, Garden, Machine with its flat shading), each
# after every 60 fps frame before it, as the frame tool draws them. The same GL pipeline
# runs on another rasteriser (SwiftShader under WebGL rather than llvmpipe under OpenGL):
# edge coverage, interpolation and texture filtering round differently. That moves whole
# pixels along edges and picks other texels where a busy texture is minified (the
# Machine's marble boxes), large but isolated differences, and leaves the rest within a
# step or two. So: the mean difference over every channel stays below 2 levels of 255,
# and at most 2 % of the pixels differ by more than 24 levels. Measured: means 0.03 to
# 0.98, at most 0.92 % of the pixels beyond 24 (at 55 s). A missing texture, swapped
# colours, a wrong transform or faces shaded from the wrong vertex are far beyond that.
FRAME_TIMES = (3, 15, 40, 55)
MEAN_LIMIT = 2.0
OUTLIER_LEVEL, OUTLIER_SHARE = 24, 0.02


def wait_for_dialog(page):
    page.open()
    page.wait_for("window.rz && rz.state === 'dialog'", 60)


def native_frame(seconds, folder):
    png = os.path.join(folder, f"frame{seconds}.png")
    subprocess.run([TOOL, "frame", "--time", str(seconds), "--size", f"{W}x{H}", "-o", png],
                   check=True)
    return subprocess.run(["/usr/bin/convert", png, "-depth", "8", "rgba:-"],
                          capture_output=True, check=True).stdout


def native_song(folder):
    wav = os.path.join(folder, "song.wav")
    subprocess.run([TOOL, "song", "wav", "-o", wav], check=True)
    with open(wav, "rb") as f:
        data = f.read()
    at = 12
    while data[at:at + 4] != b"data":
        at += 8 + struct.unpack_from("<I", data, at + 4)[0]
    size = struct.unpack_from("<I", data, at + 4)[0]
    return data[at + 8:at + 8 + size]


class ShowOnThePage(unittest.TestCase):
    def test_start_loads_plays_the_song_and_a_key_stops(self):
        with Page(PAGE) as page:
            wait_for_dialog(page)
            self.assertGreater(page.run(
                "new Set(document.getElementById('rz-logo').getContext('2d')"
                ".getImageData(0, 0, 200, 100).data).size"), 2, "the logo is drawn")
            self.assertEqual(page.run("document.getElementById('rz-samples').options[0].text"),
                             "D3DMS_NONE")
            page.run("document.getElementById('rz-size').value = '800x600';"
                     "document.getElementById('rz-windowed').checked = true")
            page.click("#rz-start")
            page.wait_for("rz.state === 'playing'", 180)
            self.assertEqual(page.run("rz.states"),
                             ["starting", "dialog", "loading", "playing"])
            # The loading scene: the boot scene on mid-grey, with the LOADING plate drawn.
            page.wait_for("Module._rzShowClockMs() > 1000", 30)
            boot_scene = page.run("Module._rzCurrentScene()")
            shot = page.screenshot()
            grey = subprocess.run(["/usr/bin/convert", "png:-", "-crop", "800x600+112+12",
                                   "-format", "%[fx:mean] %[fx:standard_deviation]", "info:"],
                                  input=shot, capture_output=True, check=True).stdout.split()
            self.assertAlmostEqual(float(grey[0]), 0x78 / 255, delta=0.1, msg="mid-grey void")
            self.assertGreater(float(grey[1]), 0.05, "something drawn on it")
            # Then the show goes on past the boot section, with its music.
            page.wait_for("Module._rzShowClockMs() > 11000", 60)
            self.assertNotEqual(page.run("Module._rzCurrentScene()"), boot_scene)
            played = page.run("Module._rzAudioFramesPlayed()")
            self.assertGreater(played, 5 * 44100, "Web Audio plays the song")
            print(f"audio: {played} frames played, "
                  f"{page.run('Module._rzAudioUnderrunFrames()')} of them underruns")

            page.press_key("q", "KeyQ")
            page.wait_for("rz.state === 'ended'", 10)
            clock = page.run("Module._rzShowClockMs()")
            time.sleep(0.5)
            self.assertEqual(page.run("Module._rzShowClockMs()"), clock, "no frame after the key")
            self.assertIsNone(page.run("Module.rzAudioContext"), "sound closed")
            self.assertEqual(page.errors, [])


    def test_multisampling_runs_full_screen_until_escape(self):
        with Page(PAGE) as page:
            wait_for_dialog(page)
            if page.run("document.getElementById('rz-samples').options.length") < 2:
                self.skipTest("this browser offers no multisampling")
            # The dialog's rule: a multisample type leaves "Windowed" unchecked and disabled.
            page.run("const s = document.getElementById('rz-samples'); s.value = '1';"
                     "s.dispatchEvent(new Event('change'))")
            self.assertEqual(page.run("[document.getElementById('rz-windowed').checked,"
                                      " document.getElementById('rz-windowed').disabled]"),
                             [False, True])
            page.click("#rz-start")
            page.wait_for("rz.state === 'playing'", 180)
            page.wait_for("Module._rzFramesDrawn() > 10", 30)
            self.assertEqual(page.run("document.fullscreenElement && document.fullscreenElement.id"),
                             "rz-stage")
            page.press_key("Escape", "Escape")
            page.wait_for("rz.state === 'ended' && !document.fullscreenElement", 10)
            self.assertEqual(page.errors, [])


class SameShowAsNative(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="rz-web-test-")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_frames_at_show_times_match_the_native_frames(self):
        with Page(PAGE) as page:
            wait_for_dialog(page)
            page.run(f"Module._rzStart({W}, {H}, 1); Module._rzLoad(1)")
            for seconds in FRAME_TIMES:
                with self.subTest(seconds=seconds):
                    bgra = page.bytes_at(f"Module._rzDrawAt({seconds * 1000})", W * H * 4)
                    self.assertEqual(len(bgra), W * H * 4)
                    native = native_frame(seconds, self.folder)
                    web = bytearray(bgra)
                    web[0::4], web[2::4] = bgra[2::4], bgra[0::4]
                    channels = [abs(web[i] - native[i]) for i in range(len(native)) if i % 4 != 3]
                    worst = [max(channels[p:p + 3]) for p in range(0, len(channels), 3)]
                    mean = statistics.fmean(channels)
                    outliers = sum(d > OUTLIER_LEVEL for d in worst)
                    print(f"{seconds} s: mean difference {mean:.3f}, largest {max(worst)}, "
                          f"{outliers} of {W * H} pixels beyond {OUTLIER_LEVEL}")
                    self.assertLess(mean, MEAN_LIMIT)
                    self.assertLessEqual(outliers, OUTLIER_SHARE * W * H)
            self.assertEqual(page.errors, [])

    def test_song_rendered_in_webassembly_equals_the_native_song(self):
        pcm = native_song(self.folder)
        for name in ("index.html", "page.js", "page.css", "riziviz.js", "riziviz.wasm"):
            os.symlink(os.path.join(os.path.abspath(PAGE), name), os.path.join(self.folder, name))
        with open(os.path.join(self.folder, "native.pcm"), "wb") as out:
            out.write(pcm)
        with Page(self.folder) as page:
            wait_for_dialog(page)
            differing, largest, frames = page.run("""(async () => {
                const native = new Int16Array(await (await fetch('native.pcm')).arrayBuffer());
                const at = Module._rzRenderWholeSong() >> 1;
                const web = new Int16Array(Module.HEAPU8.buffer).subarray(at, at + native.length);
                let differing = 0, largest = 0;
                for (let i = 0; i < native.length; ++i) {
                    const d = Math.abs(web[i] - native[i]);
                    if (d) { ++differing; largest = Math.max(largest, d); }
                }
                return [differing, largest, Module._rzSongFrames()];
            })()""")
            print(f"song: {differing} of {len(pcm) // 2} samples differ (largest by {largest})")
            self.assertEqual(frames * 4, len(pcm))
            self.assertEqual(differing, 0)
            self.assertEqual(page.errors, [])


if __name__ == "__main__":
    PAGE, TOOL = sys.argv[1], sys.argv[2]
    if not os.path.isfile(os.path.join(PAGE, "riziviz.wasm")):
        sys.exit(f"{PAGE}: no web build (scripts/build-web makes it)")
    unittest.main(argv=sys.argv[:1], verbosity=2)
