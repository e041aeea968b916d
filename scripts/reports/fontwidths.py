"""The widths of texts in the report fonts (DejaVu Sans and its bold face), read from the font files'
advance widths, as the engine paints them: no kerning. Used to give the report columns room for the
longest figures and texts they print.
"""

import os
import struct

FONT_FOLDER = "/usr/share/fonts/truetype/dejavu"
FILES = {(False, False): "DejaVuSans.ttf", (True, False): "DejaVuSans-Bold.ttf",
         (False, True): "DejaVuSans-Oblique.ttf", (True, True): "DejaVuSans-BoldOblique.ttf"}
# The painted glyphs run a little wider than their advances (the test of the templates measures with
# the same margin).
MARGIN = 1.06

_fonts = {}


class _Font:
    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        tables = {}
        count = struct.unpack(">H", data[4:6])[0]
        for i in range(count):
            tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
            tables[tag.decode("latin-1")] = (offset, length)
        head = tables["head"][0]
        self.units = struct.unpack(">H", data[head + 18:head + 20])[0]
        hhea = tables["hhea"][0]
        metrics = struct.unpack(">H", data[hhea + 34:hhea + 36])[0]
        hmtx = tables["hmtx"][0]
        self.advances = [struct.unpack(">H", data[hmtx + 4 * i:hmtx + 4 * i + 2])[0] for i in range(metrics)]
        self.glyphs = self._cmap(data, tables["cmap"][0])

    @staticmethod
    def _cmap(data, cmap):
        count = struct.unpack(">H", data[cmap + 2:cmap + 4])[0]
        for i in range(count):
            platform, encoding, offset = struct.unpack(">HHI", data[cmap + 4 + 8 * i:cmap + 12 + 8 * i])
            start = cmap + offset
            if struct.unpack(">H", data[start:start + 2])[0] == 4 and platform == 3 and encoding == 1:
                segs = struct.unpack(">H", data[start + 6:start + 8])[0] // 2
                ends = struct.unpack(">%dH" % segs, data[start + 14:start + 14 + 2 * segs])
                p = start + 16 + 2 * segs
                starts = struct.unpack(">%dH" % segs, data[p:p + 2 * segs])
                deltas = struct.unpack(">%dh" % segs, data[p + 2 * segs:p + 4 * segs])
                ranges_at = p + 4 * segs
                ranges = struct.unpack(">%dH" % segs, data[ranges_at:ranges_at + 2 * segs])
                glyphs = {}
                for s in range(segs):
                    for code in range(starts[s], min(ends[s], 0x2FFF) + 1):
                        if ranges[s] == 0:
                            glyphs[code] = (code + deltas[s]) & 0xFFFF
                        else:
                            at = ranges_at + 2 * s + ranges[s] + 2 * (code - starts[s])
                            g = struct.unpack(">H", data[at:at + 2])[0]
                            glyphs[code] = (g + deltas[s]) & 0xFFFF if g else 0
                return glyphs
        raise ValueError("no Unicode cmap")

    def advance(self, ch):
        g = self.glyphs.get(ord(ch), 0)
        return self.advances[min(g, len(self.advances) - 1)]


def _font(bold, italic):
    key = (bool(bold), bool(italic))
    if key not in _fonts:
        _fonts[key] = _Font(os.path.join(FONT_FOLDER, FILES[key]))
    return _fonts[key]


def width(text, size, bold=False, italic=False):
    """The painted width of `text` in points at `size`, with the engine's margin."""
    f = _font(bold, italic)
    return sum(f.advance(ch) for ch in text) * size / f.units * MARGIN
