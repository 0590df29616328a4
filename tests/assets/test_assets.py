"""The data files the build makes (icon font, sounds) and their installation into the data folder."""
import array
import math
import os
import subprocess
import tempfile
import unittest
import wave
from pathlib import Path

from fontTools.ttLib import TTFont

DATA = Path(os.environ["CUTGRAPH_DATA_DIR"])
SOURCE = Path(os.environ["CUTGRAPH_SOURCE_DIR"])

# Every code point the program draws from the icon font: the session bar's icons, the clear button
# and the eight cue pads.
ICON_CODE_POINTS = [0xF028, 0xF03C, 0xF048, 0xF04B, 0xF04C, 0xF04D, 0xF051, 0xF0C7, 0xF204, 0xF205,
                    0xF2D3, 0xF51F]
CUE_CODE_POINTS = list(range(0x81, 0x89))


class IconFont(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.font = TTFont(DATA / "fonts" / "fa-solid-900QD.ttf")
        cls.glyf = cls.font["glyf"]

    def outline(self, code_point):
        glyph = self.glyf[self.font.getBestCmap()[code_point]]
        return glyph.getCoordinates(self.glyf)[0].array.tobytes()

    def test_every_unicode_table_maps_each_code_point_to_a_drawn_glyph(self):
        tables = [t for t in self.font["cmap"].tables if t.isUnicode()]
        self.assertTrue(tables)
        for table in tables:
            for code_point in ICON_CODE_POINTS + CUE_CODE_POINTS:
                with self.subTest(table=(table.platformID, table.platEncID), code_point=hex(code_point)):
                    self.assertIn(code_point, table.cmap)
                    glyph = self.glyf[table.cmap[code_point]]
                    self.assertGreater(glyph.numberOfContours, 0, "empty glyph")

    def test_cue_pads_are_eight_different_pictures(self):
        outlines = {self.outline(c) for c in CUE_CODE_POINTS}
        self.assertEqual(len(outlines), 8)

    def test_licence_texts_lie_beside_the_font(self):
        for name in ["OFL-1.1.txt", "LICENSE-fontawesome-free.txt", "FONTLOG.txt"]:
            with self.subTest(name=name):
                self.assertGreater((DATA / "fonts" / name).stat().st_size, 0)


class Images(unittest.TestCase):
    # name, exact size (or None), square of at least 32 pixels (the window icon), transparent ground
    IMAGES = [("splash.png", (1024, 768), False, False),  # fills the window at interface scale 10
              ("Logo_trans.PNG", None, False, True),
              ("cg.png", None, True, True)]

    def probe(self, name, expression, *operations):
        command = ["convert", str(DATA / "images" / name), *operations, "-format", expression, "info:"]
        return subprocess.run(command, capture_output=True, text=True, check=True).stdout.split()

    def test_sizes_ground_and_that_something_is_drawn(self):
        for name, size, square, transparent in self.IMAGES:
            with self.subTest(name=name):
                width, height, colours = map(int, self.probe(name, "%w %h %k"))
                if size:
                    self.assertEqual((width, height), size)
                if square:
                    self.assertEqual(width, height)
                    self.assertGreaterEqual(width, 32)
                self.assertGreater(colours, 100, "looks blank")
                # the alpha channel as grey: the corner's opacity and the share of the picture covered
                corner, coverage = map(float, self.probe(name, "%[fx:p{0,0}] %[fx:mean]",
                                                         "-alpha", "extract"))
                if transparent:
                    self.assertEqual(corner, 0.0)
                    self.assertTrue(0.1 < coverage < 1.0, coverage)
                else:
                    self.assertEqual(self.probe(name, "%[opaque]"), ["true"])


def read_wav(path):
    """Returns (channels, sample width, rate, list of the first channel's samples) straight from the
    WAV header and data, as the program's loader reads them."""
    with wave.open(str(path)) as w:
        frames = array.array("h", w.readframes(w.getnframes()))
        return w.getnchannels(), w.getsampwidth(), w.getframerate(), frames[:: w.getnchannels()]


def rms(samples):
    return math.sqrt(sum(v * v for v in samples) / max(len(samples), 1)) / 32768


class SoundFiles(unittest.TestCase):
    RATE = 44100

    # The beat-loop table's file lengths, and the scratch sample's length.
    LENGTHS = {"beat1.wav": 37.306, "beat2.wav": 17.062, "beat3.wav": 7.239,
               "Dorvane_sentence_1.wav": 12.0}

    def test_each_file_is_16_bit_pcm_at_44100_hz_with_its_length(self):
        for name, seconds in self.LENGTHS.items():
            with self.subTest(name=name):
                path = DATA / "sounds" / name
                info = subprocess.run(["soxi", str(path)], capture_output=True, text=True,
                                      check=True).stdout
                self.assertIn("Signed Integer PCM", info)
                self.assertRegex(info, r"Precision\s*: 16-bit")
                channels, width, rate, samples = read_wav(path)
                self.assertEqual((width, rate), (2, self.RATE))
                self.assertIn(channels, (1, 2))
                self.assertAlmostEqual(len(samples) / rate, seconds, delta=0.003)

    def test_beat_loops_start_on_a_hit_and_wrap_without_a_click(self):
        for name in ["beat1.wav", "beat2.wav", "beat3.wav"]:
            with self.subTest(name=name):
                _, _, rate, samples = read_wav(DATA / "sounds" / name)
                self.assertGreater(rms(samples[: rate // 20]), 0.05, "no hit on the downbeat")
                self.assertLess(abs(samples[0]), 200)
                self.assertLess(abs(samples[-1]), 200)

    def test_each_cue_point_of_the_scratch_sample_starts_a_sound(self):
        # The cue pads' positions and the start-up position, as fractions of the sample's length;
        # the start-up position lies in a short silence before the sound that follows it.
        _, _, rate, samples = read_wav(DATA / "sounds" / "Dorvane_sentence_1.wav")
        window = rate // 50
        for fraction in [0.0, 0.91575, 0.151, 0.446, 0.241, 0.785, 0.575, 0.4825]:
            with self.subTest(cue=fraction):
                start = round(fraction * len(samples))
                self.assertGreater(rms(samples[start : start + window]), 0.005)
                if start > 0:
                    self.assertLess(rms(samples[start - window : start]), 0.001)
        start = round(0.761 * len(samples))
        self.assertLess(rms(samples[start : start + window]), 0.001)


class QuickStartGuide(unittest.TestCase):
    def test_is_a_pdf_with_every_section_and_the_keys(self):
        path = DATA / "Quick Start Guide.pdf"
        self.assertEqual(path.read_bytes()[:5], b"%PDF-")
        text = subprocess.run(["pdftotext", "-layout", str(path), "-"], capture_output=True, text=True,
                              check=True).stdout
        for heading in ["Cutgraph Quick Start Guide", "Starting", "Audio devices and JACK", "Capturing",
                        "Sessions", "Playback and replay", "Keys"]:
            self.assertIn(heading, text)
        for key in ["SPACE", "ENTER", "Down arrow", "Escape"]:
            self.assertIn(key, text)


class InstallData(unittest.TestCase):
    FILES = ["fonts/fa-solid-900QD.ttf", "fonts/OFL-1.1.txt", "images/splash.png",
             "images/Logo_trans.PNG", "images/cg.png", "sounds/beat1.wav", "sounds/beat2.wav",
             "sounds/beat3.wav", "sounds/Dorvane_sentence_1.wav", "Quick Start Guide.pdf"]

    def install(self, env, source=DATA):
        env = {k: v for k, v in env.items() if v is not None}
        env["PATH"] = os.environ["PATH"]
        return subprocess.run(["bash", str(SOURCE / "scripts" / "install-data"), str(source)],
                              env=env, capture_output=True, text=True)

    def test_installs_under_public_or_home_and_keeps_the_users_files(self):
        with tempfile.TemporaryDirectory() as tmp:
            public, home = Path(tmp) / "public", Path(tmp) / "home"
            cases = [("PUBLIC set", {"PUBLIC": str(public), "HOME": str(home)}, public),
                     ("PUBLIC empty", {"PUBLIC": "", "HOME": str(home)}, home),
                     ("PUBLIC unset", {"PUBLIC": None, "HOME": str(home)}, home)]
            for label, env, root in cases:
                with self.subTest(label):
                    folder = root / "Documents" / "Dorvane"
                    users = {"settings.xml": b"<SETTINGS>mine</SETTINGS>\n",
                             "sessions/practice.cgs": b"my session",
                             "fonts/fa-solid-900QD.ttf": b"an old font"}
                    for name, content in users.items():
                        (folder / name).parent.mkdir(parents=True, exist_ok=True)
                        (folder / name).write_bytes(content)

                    result = self.install(env)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    for name in self.FILES:
                        self.assertEqual((folder / name).read_bytes(), (DATA / name).read_bytes(), name)
                    self.assertEqual((folder / "settings.xml").read_bytes(), users["settings.xml"])
                    self.assertEqual((folder / "sessions/practice.cgs").read_bytes(),
                                     users["sessions/practice.cgs"])
                    self.assertEqual(sorted(p.name for p in (folder / "fonts").iterdir()),
                                     sorted(p.name for p in (DATA / "fonts").iterdir()),
                                     "a temporary file was left behind")

    def test_a_source_without_data_installs_nothing(self):
        with tempfile.TemporaryDirectory() as tmp:
            empty = Path(tmp) / "no-build"
            empty.mkdir()
            result = self.install({"PUBLIC": tmp}, source=empty)
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("build first", result.stderr)
            self.assertFalse((Path(tmp) / "Documents").exists())


if __name__ == "__main__":
    unittest.main()
