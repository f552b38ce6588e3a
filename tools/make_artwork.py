#!/usr/bin/python3
"""Draws every PNG image of the setup program into resources/images/<id>.png, and the same
picture at 150 % and 200 % into <id>-150.png and <id>-200.png for displays at those scales.

Run with Debian's Python and Pillow (apt-get install python3-pil):
    /usr/bin/python3 tools/make_artwork.py [output-folder]

The output is deterministic: the same script and fonts give the same bytes. The images are
committed, so building the program needs none of this. Shapes are drawn at SS times the size
and reduced with a box filter, which gives smooth edges without any blur of straight lines
that sit on whole pixels.
"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

SS = 8  # supersampling factor: drawing units per output pixel (times SCALE, see main)
SCALE = 1  # the scale being drawn: 1, 1.5 or 2; every coordinate below is a 96-DPI pixel


def px(v):
    """A 96-DPI length in output pixels at the scale being drawn."""
    return int(v * SCALE + 0.5)

# ---- Palette ------------------------------------------------------------------------------
INK = (34, 49, 63)             # dark slate: glyphs, wordmark
ACCENT = (29, 111, 165)        # the product's blue
ACCENT_LIGHT = (88, 170, 224)
ACCENT_DARK = (20, 80, 122)
FRAME = (58, 82, 106)          # one-pixel outline of every window
BAND_TOP = (229, 238, 246)     # title band of every window
BAND_BOTTOM = (214, 227, 239)
BAND_LINE = (176, 196, 214)
BODY_TOP = (249, 251, 253)     # page area
BODY_BOTTOM = (237, 242, 247)

BG_W, BG_H = 510, 367
BAND_END = 39   # first row below the band: 39 * 330 / 367 = 35, the wizard's first separator

FONT_DIR = "/usr/share/fonts/truetype"


def font(name, size):
    return ImageFont.truetype(os.path.join(FONT_DIR, name), size)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def body_colour(row):
    """Colour of the background image's page area at a row of the 510 x 367 image."""
    t = (row - BAND_END) / (BG_H - 1 - BAND_END)
    return mix(BODY_TOP, BODY_BOTTOM, max(0.0, min(1.0, t)))


# Where the RGB control images sit on the wizard (rows of the 330-pixel window), so that their
# square corners take the colour of the background they are drawn on.
def body_under(window_row):
    return body_colour(round(window_row * BG_H / 330))


# ---- Supersampled drawing -----------------------------------------------------------------
class Canvas:
    """An RGBA drawing surface in output-pixel coordinates, stored SS times larger."""

    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        if len(fill) == 3:
            fill = fill + (255,)
        self.img = Image.new("RGBA", (round(w * SS), round(h * SS)), fill)

    # Masks: L images at the supersampled size, drawn with output-pixel coordinates.
    def mask(self):
        return Image.new("L", self.img.size, 0)

    @staticmethod
    def _box(box):
        return [round(v * SS) for v in box]

    def rr_mask(self, box, r, m=None):
        m = m or self.mask()
        x0, y0, x1, y1 = self._box(box)
        ImageDraw.Draw(m).rounded_rectangle([x0, y0, x1 - 1, y1 - 1], radius=round(r * SS), fill=255)
        return m

    def ellipse_mask(self, box, m=None):
        m = m or self.mask()
        x0, y0, x1, y1 = self._box(box)
        ImageDraw.Draw(m).ellipse([x0, y0, x1 - 1, y1 - 1], fill=255)
        return m

    def poly_mask(self, points, m=None):
        m = m or self.mask()
        ImageDraw.Draw(m).polygon([(x * SS, y * SS) for x, y in points], fill=255)
        return m

    def line_mask(self, points, width, m=None):
        """A polyline with round joins and round caps."""
        m = m or self.mask()
        d = ImageDraw.Draw(m)
        pts = [(x * SS, y * SS) for x, y in points]
        d.line(pts, fill=255, width=round(width * SS), joint="curve")
        r = width * SS / 2
        for x, y in (pts[0], pts[-1]):
            d.ellipse([x - r, y - r, x + r, y + r], fill=255)
        return m

    # Painting through a mask with a colour (RGB or RGBA) or an image of the canvas's size.
    def paint(self, m, paint):
        if isinstance(paint, tuple):
            colour = paint if len(paint) == 4 else paint + (255,)
            layer = Image.new("RGBA", self.img.size, colour)
        else:
            layer = paint.copy()
        alpha = Image.composite(layer.getchannel("A"), Image.new("L", self.img.size, 0), m)
        layer.putalpha(alpha)
        self.img.alpha_composite(layer)

    def vgradient(self, stops, y0=0, y1=None):
        """A full-size RGBA image whose colour runs through stops [(t, colour)] from y0 to y1."""
        y1 = self.h if y1 is None else y1
        col = Image.new("RGBA", (1, self.img.size[1]))
        px = []
        for yy in range(self.img.size[1]):
            y = (yy + 0.5) / SS
            t = max(0.0, min(1.0, (y - y0) / max(1e-6, y1 - y0)))
            px.append(gradient_at(stops, t))
        col.putdata(px)
        return col.resize(self.img.size, Image.NEAREST)

    def result(self, mode="RGBA", under=None):
        small = self.img.resize((px(self.w), px(self.h)), Image.BOX)
        if mode == "RGB":
            base = Image.new("RGBA", small.size, (under or (255, 255, 255)) + (255,))
            base.alpha_composite(small)
            return base.convert("RGB")
        return small


def gradient_at(stops, t):
    stops = [(s, c if len(c) == 4 else c + (255,)) for s, c in stops]
    for (s0, c0), (s1, c1) in zip(stops, stops[1:]):
        if t <= s1:
            return mix(c0, c1, 0 if s1 == s0 else (t - s0) / (s1 - s0))
    return stops[-1][1]


def strip(cells):
    """Puts equal cells side by side, left to right."""
    w, h = cells[0].size
    out = Image.new(cells[0].mode, (w * len(cells), h))
    for i, c in enumerate(cells):
        out.paste(c, (i * w, 0))
    return out


# ---- 1000: background of every window ------------------------------------------------------
def background():
    c = Canvas(BG_W, BG_H)
    whole = c.mask()
    whole.paste(255, [0, 0, c.img.size[0], c.img.size[1]])
    c.paint(whole, c.vgradient([(0, BODY_TOP), (1, BODY_BOTTOM)], BAND_END, BG_H - 1))

    # Two calm waves along the bottom; faint enough for text and buttons to sit on them.
    for amp, base, phase, period, colour in (
            (9, 318, 0.6, 430, ACCENT + (14,)),
            (7, 334, 2.2, 360, ACCENT + (20,))):
        pts = [(x, base + amp * math.sin(2 * math.pi * x / period + phase)) for x in range(0, BG_W + 1, 2)]
        c.paint(c.poly_mask(pts + [(BG_W, BG_H), (0, BG_H)]), colour)

    # Title band, with a thin accent rule on top and a soft shade below its edge.
    c.paint(c.rr_mask((0, 0, BG_W, BAND_END), 0), c.vgradient([(0, BAND_TOP), (1, BAND_BOTTOM)], 3, BAND_END))
    c.paint(c.rr_mask((0, 0, BG_W, 3), 0), c.vgradient([(0, ACCENT_LIGHT), (1, ACCENT)], 0, 3))
    c.paint(c.rr_mask((0, BAND_END, BG_W, BAND_END + 1), 0), BAND_LINE)
    for i, a in enumerate((22, 12, 5)):
        c.paint(c.rr_mask((0, BAND_END + 1 + i, BG_W, BAND_END + 2 + i), 0), INK + (a,))

    # Window outline: a dark line with a light line inside it.
    frame = c.rr_mask((0, 0, BG_W, BG_H), 0)
    ImageDraw.Draw(frame).rectangle([SS, SS, (BG_W - 1) * SS - 1, (BG_H - 1) * SS - 1], fill=0)
    c.paint(frame, FRAME)
    inner = c.rr_mask((1, 3, BG_W - 1, BG_H - 1), 0)
    ImageDraw.Draw(inner).rectangle([2 * SS, 4 * SS, (BG_W - 2) * SS - 1, (BG_H - 2) * SS - 1], fill=0)
    c.paint(inner, (255, 255, 255, 110))
    return c.result("RGB")


# ---- 1002: plain button, four states of 98 x 30 --------------------------------------------
BUTTON_STATES = {
    # face top, face bottom, border, top highlight alpha
    "normal": ((255, 255, 255), (226, 234, 242), (132, 156, 180), 255),
    "hot": ((241, 249, 255), (203, 226, 247), (40, 122, 184), 255),
    "pushed": ((186, 211, 234), (212, 229, 244), (20, 82, 130), 0),
    "disabled": ((241, 243, 245), (233, 236, 239), (196, 203, 210), 120),
}
STATE_ORDER = ("normal", "hot", "pushed", "disabled")


def button_cell(state, w=98, h=30, radius=4.5):
    top, bottom, border, shine = BUTTON_STATES[state]
    c = Canvas(w, h)
    c.paint(c.rr_mask((0, 0, w, h), radius), border)
    face = c.rr_mask((1, 1, w - 1, h - 1), radius - 1)
    c.paint(face, c.vgradient([(0, top), (1, bottom)], 1, h - 1))
    if shine:  # a light line under the top edge lifts the face
        line = c.rr_mask((1, 1, w - 1, h - 1), radius - 1)
        ImageDraw.Draw(line).rounded_rectangle([SS, 2 * SS, (w - 1) * SS - 1, (h - 1) * SS - 1],
                                               radius=round((radius - 1) * SS), fill=0)
        c.paint(line, (255, 255, 255, shine))
    if state == "pushed":  # pressed in: shade along the top
        for i, a in enumerate((40, 18)):
            m = c.rr_mask((1, 1 + i, w - 1, 2 + i), 0)
            c.paint(Image.composite(m, c.mask(), face), INK + (a,))
    return c.result()


def buttons():
    return strip([button_cell(s) for s in STATE_ORDER])


# ---- 1001: close button, four states of 27 x 25 --------------------------------------------
def close_cell(state, w=27, h=25):
    c = Canvas(w, h)
    glyph = {"normal": INK, "hot": (255, 255, 255), "pushed": (255, 255, 255), "disabled": (168, 180, 192)}[state]
    if state in ("hot", "pushed"):
        top, bottom = ((232, 86, 80), (206, 58, 54)) if state == "hot" else ((178, 42, 40), (196, 54, 50))
        c.paint(c.rr_mask((1, 1, w - 1, h - 1), 4), c.vgradient([(0, top), (1, bottom)], 1, h - 1))
    cx, cy, a = w / 2, h / 2, 4.4
    c.paint(c.line_mask([(cx - a, cy - a), (cx + a, cy + a)], 1.7), glyph)
    c.paint(c.line_mask([(cx - a, cy + a), (cx + a, cy - a)], 1.7), glyph)
    return c.result()


def close_button():
    return strip([close_cell(s) for s in STATE_ORDER])


# ---- 1003: check box, 15 x 15, unticked row above ticked row -------------------------------
CHECK_STATES = {
    # border, empty fill, ticked fill top, ticked fill bottom, tick
    "normal": ((118, 140, 162), (255, 255, 255), ACCENT_LIGHT, ACCENT, (255, 255, 255)),
    "hot": (ACCENT, (238, 246, 253), (112, 188, 236), (44, 130, 188), (255, 255, 255)),
    "pushed": (ACCENT_DARK, (212, 230, 246), ACCENT, ACCENT_DARK, (226, 238, 248)),
    "disabled": ((196, 203, 210), (240, 242, 244), (200, 210, 220), (186, 197, 208), (246, 248, 250)),
}


def check_cell(state, ticked, under):
    border, empty, top, bottom, tick = CHECK_STATES[state]
    c = Canvas(15, 15, under)
    if ticked:
        c.paint(c.rr_mask((0.5, 0.5, 14.5, 14.5), 3), c.vgradient([(0, top), (1, bottom)], 0.5, 14.5))
        c.paint(c.line_mask([(3.9, 7.7), (6.4, 10.2), (11.2, 4.8)], 2.0), tick)
    else:
        c.paint(c.rr_mask((0.5, 0.5, 14.5, 14.5), 3), border)
        c.paint(c.rr_mask((1.5, 1.5, 13.5, 13.5), 2), c.vgradient([(0, mix(empty, BODY_BOTTOM, 0.5)), (0.4, empty)], 1.5, 13.5))
    return c.result("RGB", under)


def check_box():
    under = body_under(240)  # check boxes sit at rows 160 to 320 of the wizard
    cell = px(15)
    out = Image.new("RGB", (4 * cell, 2 * cell))
    for row, ticked in enumerate((False, True)):
        for col, s in enumerate(STATE_ORDER):
            out.paste(check_cell(s, ticked, under), (col * cell, row * cell))
    return out


# ---- 1004: installation-path field --------------------------------------------------------
def path_field(w=500, h=30):
    under = body_under(127)
    c = Canvas(w, h, under)
    c.paint(c.rr_mask((0, 0, w, h), 4.5), (138, 160, 182))
    c.paint(c.rr_mask((1, 1, w - 1, h - 1), 3.5), (255, 255, 255))
    inset = c.rr_mask((1, 1, w - 1, h - 1), 3.5)
    ImageDraw.Draw(inset).rectangle([0, 3 * SS, w * SS, h * SS], fill=0)
    ImageDraw.Draw(inset).rounded_rectangle([2 * SS, 2 * SS, (w - 2) * SS - 1, (h - 1) * SS - 1], radius=3 * SS, fill=0)
    c.paint(inset, INK + (34,))
    return c.result("RGB", under)


# ---- 1005, 1006, 1007: progress bar --------------------------------------------------------
TRACK_FILL = (221, 229, 237)


def progress_track(w=450, h=10):
    under = body_under(290)
    c = Canvas(w, h, under)
    c.paint(c.rr_mask((0, 0, w, h), 5), (160, 178, 196))
    c.paint(c.rr_mask((1, 1, w - 1, h - 1), 4), c.vgradient([(0, (204, 214, 224)), (0.45, TRACK_FILL), (1, (236, 241, 246))], 1, h - 1))
    return c.result("RGB", under)


def progress_fill(w=446, h=6):
    c = Canvas(w, h, TRACK_FILL)
    c.paint(c.rr_mask((0, 0, w, h), 2.2), c.vgradient([(0, (120, 196, 240)), (0.35, ACCENT_LIGHT), (1, ACCENT_DARK)], 0, h))
    return c.result("RGB", TRACK_FILL)


def progress_highlight(w=113, h=6):
    w, h = px(w), px(h)
    out = Image.new("RGBA", (w, h))
    pixels = []
    for y in range(h):
        vertical = 1.0 - 0.45 * y / (h - 1)  # brighter on top, like light on a rounded bar
        for x in range(w):
            along = math.sin(math.pi * (x + 0.5) / w) ** 2  # fades out at both ends
            pixels.append((255, 255, 255, round(150 * along * vertical)))
    out.putdata(pixels)
    return out


# ---- 1008: product logo -------------------------------------------------------------------
# Letters on a 7 x 10 grid, strokes two pixels wide so that they stay crisp at this size.
def glyph_masks(c, letter, x, m):
    def rect(x0, y0, x1, y1):
        c.rr_mask((x + x0, y0, x + x1, y1), 0, m)

    def poly(*pts):
        c.poly_mask([(x + px, py) for px, py in pts], m)

    if letter == "N":
        rect(0, 0, 2, 10)
        rect(5, 0, 7, 10)
        poly((0, 0), (2.3, 0), (7, 10), (4.7, 10))
    elif letter in "OQ":
        ring = c.rr_mask((x, 0, x + 7, 10), 3)
        hole = c.rr_mask((x + 2, 2, x + 5, 8), 1)
        m.paste(255, (0, 0), Image.composite(ring, Image.new("L", ring.size, 0), Image.eval(hole, lambda v: 255 - v)))
        if letter == "Q":
            poly((3.9, 6.6), (5.9, 6.6), (8.2, 11), (6.2, 11))
    elif letter == "R":
        bowl = c.rr_mask((x, 0, x + 7, 6), 2.5)
        hole = c.rr_mask((x + 2, 2, x + 5, 4), 0.5)
        m.paste(255, (0, 0), Image.composite(bowl, Image.new("L", bowl.size, 0), Image.eval(hole, lambda v: 255 - v)))
        rect(0, 0, 2, 10)
        rect(0, 0, 3, 2)
        rect(0, 4, 3, 6)
        poly((3, 5), (5.2, 5), (7.4, 10), (5.2, 10))
    elif letter == "E":
        rect(0, 0, 2, 10)
        rect(0, 0, 6.5, 2)
        rect(0, 4, 5.5, 6)
        rect(0, 8, 6.5, 10)
    elif letter == "Z":
        rect(0, 0, 7, 2)
        rect(0, 8, 7, 10)
        poly((4.7, 2), (7, 2), (2.3, 8), (0, 8))


def logo():
    c = Canvas(80, 11)
    # Emblem: a play mark in a disc, the product's sign.
    c.paint(c.ellipse_mask((0, 0, 11, 11)), c.vgradient([(0, ACCENT_LIGHT), (1, ACCENT)], 0, 11))
    c.paint(c.poly_mask([(4.2, 2.9), (4.2, 8.1), (8.5, 5.5)]), (255, 255, 255))
    x = 14
    for word, colour in (("NORQ", INK), ("REZ", ACCENT)):
        m = c.mask()
        for letter in word:
            glyph_masks(c, letter, x, m)
            x += 9
        c.paint(m, colour)
        x += 2  # 9 - 2 + 4: a word space of four pixels
    return c.result()


# ---- 2000 to 2004: marks, 79 x 79 ---------------------------------------------------------
def mark_base(shape):
    """Returns a canvas with a soft shadow under the shape (a mask) already painted."""
    c = Canvas(79, 79)
    shadow = shape.filter(ImageFilter.GaussianBlur(2.2 * SS))
    shifted = Image.new("L", shadow.size, 0)
    shifted.paste(shadow, (0, round(1.6 * SS)))
    c.paint(shifted, INK + (60,))
    return c


def disc_mark(top, bottom, rim):
    c = Canvas(79, 79)
    disc = c.ellipse_mask((4, 3, 75, 74))
    c = mark_base(disc)
    c.paint(disc, rim)
    c.paint(c.ellipse_mask((5.5, 4.5, 73.5, 72.5)), c.vgradient([(0, top), (1, bottom)], 4, 74))
    # A faint lighter cap over the upper half.
    cap = c.ellipse_mask((12, 7, 67, 40))
    c.paint(cap, (255, 255, 255, 26))
    return c


def success_mark():
    c = disc_mark((88, 196, 124), (34, 138, 78), (28, 116, 64))
    c.paint(c.line_mask([(23, 40), (34, 51), (56, 27)], 7.5), (255, 255, 255))
    return c.result()


def error_mark():
    c = disc_mark((238, 104, 96), (196, 52, 50), (166, 40, 40))
    a = 12.5
    c.paint(c.line_mask([(39.5 - a, 38.5 - a), (39.5 + a, 38.5 + a)], 7.5), (255, 255, 255))
    c.paint(c.line_mask([(39.5 - a, 38.5 + a), (39.5 + a, 38.5 - a)], 7.5), (255, 255, 255))
    return c.result()


def info_mark():
    c = disc_mark((96, 176, 228), (30, 108, 164), (22, 88, 138))
    c.paint(c.ellipse_mask((34.5, 15, 44.5, 25)), (255, 255, 255))
    c.paint(c.line_mask([(39.5, 33), (39.5, 57)], 8), (255, 255, 255))
    return c.result()


def question_mark():
    c = disc_mark((122, 132, 214), (74, 78, 168), (60, 62, 140))
    glyph = c.mask()
    f = font("dejavu/DejaVuSans-Bold.ttf", 50 * SS)
    ImageDraw.Draw(glyph).text((39.5 * SS, 40 * SS), "?", font=f, fill=255, anchor="mm")
    c.paint(glyph, (255, 255, 255))
    return c.result()


def warning_mark():
    c = Canvas(79, 79)
    pts = [(39.5, 6), (75, 70), (4, 70)]
    tri = c.mask()
    # Round the triangle's corners by drawing it with a thick round-jointed outline.
    ImageDraw.Draw(tri).polygon([(x * SS, y * SS) for x, y in pts], fill=255)
    ImageDraw.Draw(tri).line([(x * SS, y * SS) for x, y in pts + pts[:1]], fill=255, width=8 * SS, joint="curve")
    for x, y in pts:
        ImageDraw.Draw(tri).ellipse([(x - 4) * SS, (y - 4) * SS, (x + 4) * SS, (y + 4) * SS], fill=255)
    c = mark_base(tri)
    c.paint(tri, (196, 122, 14))
    inner = shrink(tri, 1.5)
    c.paint(inner, c.vgradient([(0, (255, 206, 92)), (1, (240, 152, 30))], 2, 74))
    dark = (74, 48, 8)
    c.paint(c.line_mask([(39.5, 28), (39.5, 50)], 7), dark)
    c.paint(c.ellipse_mask((35.5, 56, 43.5, 64)), dark)
    return c.result()


def shrink(mask, pixels):
    """Erodes a supersampled mask by about the given number of output pixels."""
    blurred = mask.filter(ImageFilter.GaussianBlur(pixels * SS / 1.6))
    return blurred.point(lambda v: 255 if v >= 250 else 0)


# ---- 1009: drop-down list, four states of 203 x 30 ----------------------------------------
LIST_STATES = {
    # border, field, arrow area top, arrow area bottom, arrow
    "normal": ((132, 156, 180), (255, 255, 255), (240, 245, 250), (221, 231, 241), INK),
    "hot": (ACCENT, (255, 255, 255), (228, 242, 254), (198, 224, 247), ACCENT_DARK),
    "pushed": (ACCENT_DARK, (246, 250, 254), (46, 128, 186), (26, 96, 148), (255, 255, 255)),
    "disabled": ((196, 203, 210), (243, 245, 247), (238, 240, 243), (232, 235, 238), (170, 180, 190)),
}


def list_cell(state, under, w=203, h=30):
    border, field, top, bottom, arrow = LIST_STATES[state]
    c = Canvas(w, h, under)
    c.paint(c.rr_mask((0, 0, w, h), 3.5), border)
    c.paint(c.rr_mask((1, 1, w - 1, h - 1), 2.5), field)
    # The arrow area: a button of its own at the right end, inside the fixed 50 pixels.
    split = w - 28
    area = c.rr_mask((split, 1, w - 1, h - 1), 2.5)
    ImageDraw.Draw(area).rectangle([split * SS, SS, (split + 4) * SS, (h - 1) * SS - 1], fill=255)
    c.paint(area, c.vgradient([(0, top), (1, bottom)], 1, h - 1))
    c.paint(c.rr_mask((split, 1, split + 1, h - 1), 0), mix(border, (255, 255, 255), 0.35))
    cx = split + (w - 1 - split) / 2
    c.paint(c.line_mask([(cx - 4, 13), (cx, 17), (cx + 4, 13)], 1.8), arrow)
    return c.result("RGB", under)


def language_list():
    under = body_colour(100)  # the list covers image rows 30 to about 200 of the squeezed background
    return strip([list_cell(s, under) for s in STATE_ORDER])


# ---- 20000 to 20002: slideshow pictures, 450 x 190 ----------------------------------------
BANNERS = [
    {
        "colours": [(0, (14, 44, 78)), (1, (28, 108, 160))],
        "art": "player",
    },
    {
        "colours": [(0, (12, 46, 64)), (1, (24, 122, 128))],
        "art": "library",
    },
    {
        "colours": [(0, (26, 30, 74)), (1, (78, 74, 156))],
        "art": "chart",
    },
]
HIGHLIGHT = (255, 170, 64)  # warm counterpoint to the blues, used sparingly


def banner_backdrop(c, colours):
    w, h = c.w, c.h
    # Diagonal gradient: build it from a vertical one blended with a horizontal one.
    grad = c.vgradient(colours, -40, h + 120)
    side = c.vgradient(colours, 0, h).rotate(90, expand=True).resize(c.img.size)
    full = c.mask()
    full.paste(255, [0, 0, w * SS, h * SS])
    c.paint(full, Image.blend(grad, side, 0.5))
    for (x, y, r, a) in ((392, 20, 120, 16), (300, 200, 90, 12), (40, 190, 70, 10), (455, 150, 60, 14)):
        c.paint(c.ellipse_mask((x - r, y - r, x + r, y + r)), (255, 255, 255, a))


def art_player(c):
    # A screen with a play button and a timeline with event marks.
    x0, y0, x1, y1 = 262, 28, 426, 128
    c.paint(c.rr_mask((x0 - 1.5, y0 - 1.5, x1 + 1.5, y1 + 1.5), 9), (255, 255, 255, 130))
    c.paint(c.rr_mask((x0, y0, x1, y1), 8), c.vgradient([(0, (18, 52, 86)), (1, (12, 34, 60))], y0, y1))
    # An abstract arena seen from above: two lanes and a centre circle.
    lines = c.mask()
    d = ImageDraw.Draw(lines)
    d.line([(x0 + 14) * SS, (y1 - 18) * SS, (x1 - 14) * SS, (y0 + 14) * SS], fill=255, width=2 * SS)
    d.line([(x0 + 14) * SS, (y0 + 14) * SS, (x1 - 14) * SS, (y1 - 18) * SS], fill=255, width=2 * SS)
    c.paint(lines, (255, 255, 255, 34))
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2 - 2
    c.paint(c.ellipse_mask((cx - 23, cy - 23, cx + 23, cy + 23)), (255, 255, 255, 235))
    c.paint(c.poly_mask([(cx - 7, cy - 12), (cx - 7, cy + 12), (cx + 13, cy)]), (28, 108, 160))
    # Timeline.
    ty = 148
    c.paint(c.rr_mask((x0, ty - 2.5, x1, ty + 2.5), 2.5), (255, 255, 255, 70))
    done = x0 + (x1 - x0) * 0.62
    c.paint(c.rr_mask((x0, ty - 2.5, done, ty + 2.5), 2.5), HIGHLIGHT)
    for mx in (0.18, 0.41, 0.83):
        px = x0 + (x1 - x0) * mx
        c.paint(c.rr_mask((px - 1, ty - 8, px + 1, ty - 4), 1), (255, 255, 255, 170))
    c.paint(c.ellipse_mask((done - 6.5, ty - 6.5, done + 6.5, ty + 6.5)), (255, 255, 255))
    c.paint(c.ellipse_mask((done - 3, ty - 3, done + 3, ty + 3)), HIGHLIGHT)


def art_library(c):
    # A fanned stack of replay cards, the front one ticked as saved.
    for i, (dx, dy, a) in enumerate(((34, -14, 60), (17, -7, 110), (0, 0, 255))):
        x0, y0 = 270 + dx, 58 + dy
        x1, y1 = x0 + 122, y0 + 86
        if a < 255:
            c.paint(c.rr_mask((x0, y0, x1, y1), 8), (255, 255, 255, a))
            continue
        c.paint(c.rr_mask((x0 - 1.5, y0 - 1.5, x1 + 1.5, y1 + 1.5), 9), (0, 0, 0, 40))
        c.paint(c.rr_mask((x0, y0, x1, y1), 8), (255, 255, 255))
        c.paint(c.rr_mask((x0 + 8, y0 + 8, x1 - 8, y0 + 52), 5),
                c.vgradient([(0, (40, 150, 160)), (1, (18, 92, 110))], y0 + 8, y0 + 52))
        hills = [(x0 + 8, y0 + 52), (x0 + 8, y0 + 40), (x0 + 36, y0 + 26), (x0 + 58, y0 + 40),
                 (x0 + 80, y0 + 30), (x1 - 8, y0 + 44), (x1 - 8, y0 + 52)]
        c.paint(c.poly_mask(hills), (255, 255, 255, 60))
        c.paint(c.rr_mask((x0 + 10, y0 + 61, x0 + 76, y0 + 66), 2.5), (150, 170, 186))
        c.paint(c.rr_mask((x0 + 10, y0 + 71, x0 + 54, y0 + 75), 2), (196, 208, 218))
        bx, by = x1 - 6, y1 - 6
        c.paint(c.ellipse_mask((bx - 16, by - 16, bx + 16, by + 16)), (255, 255, 255))
        c.paint(c.ellipse_mask((bx - 13, by - 13, bx + 13, by + 13)), HIGHLIGHT)
        c.paint(c.line_mask([(bx - 6, by), (bx - 1.5, by + 5), (bx + 7, by - 5)], 3.2), (255, 255, 255))


def art_chart(c):
    # A rising line of moments over a faint grid, the best one starred.
    x0, y0, x1, y1 = 262, 30, 430, 150
    grid = c.mask()
    d = ImageDraw.Draw(grid)
    for gy in range(y0, y1 + 1, 24):
        d.line([x0 * SS, gy * SS, x1 * SS, gy * SS], fill=255, width=SS)
    c.paint(grid, (255, 255, 255, 30))
    pts = [(x0 + 6, 132), (x0 + 40, 110), (x0 + 72, 118), (x0 + 106, 80), (x0 + 136, 92), (x1 - 8, 48)]
    area = c.poly_mask(pts + [(x1 - 8, y1), (x0 + 6, y1)])
    c.paint(area, c.vgradient([(0, (255, 255, 255, 70)), (1, (255, 255, 255, 0))], 48, y1))
    c.paint(c.line_mask(pts, 3.2), (255, 255, 255))
    for x, y in pts[:-1]:
        c.paint(c.ellipse_mask((x - 5, y - 5, x + 5, y + 5)), (255, 255, 255))
        c.paint(c.ellipse_mask((x - 2.5, y - 2.5, x + 2.5, y + 2.5)), (78, 74, 156))
    sx, sy = pts[-1]
    star = [(sx + r * math.sin(k * math.pi / 5), sy - r * math.cos(k * math.pi / 5))
            for k, r in zip(range(10), [15, 6.5] * 5)]
    c.paint(c.ellipse_mask((sx - 19, sy - 19, sx + 19, sy + 19)), (255, 255, 255, 50))
    c.paint(c.poly_mask(star), HIGHLIGHT)


def banner(picture):
    # No words: the pictures are shown to every language, and two pictures cross-fade.
    w, h = 450, 190
    c = Canvas(w, h)
    banner_backdrop(c, picture["colours"])
    {"player": art_player, "library": art_library, "chart": art_chart}[picture["art"]](c)
    # The product's emblem, large, on the left: a disc with the play mark, in a soft halo.
    cx, cy, r = 112, 88, 46
    c.paint(c.ellipse_mask((cx - r - 14, cy - r - 14, cx + r + 14, cy + r + 14)), (255, 255, 255, 26))
    c.paint(c.ellipse_mask((cx - r, cy - r, cx + r, cy + r)), (255, 255, 255))
    c.paint(c.poly_mask([(cx - 14, cy - 22), (cx - 14, cy + 22), (cx + 24, cy)]), picture["colours"][-1][1])
    # Three dots under it tell which picture of the three this is.
    for i in range(3):
        dx = cx - 18 + i * 18
        colour = HIGHLIGHT if BANNERS.index(picture) == i else (255, 255, 255, 120)
        c.paint(c.ellipse_mask((dx - 4, 160 - 4, dx + 4, 160 + 4)), colour)
    return c.result("RGB")


# ---- The application icon, 16 to 256 pixels ------------------------------------------------
ICON_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)


def app_icon(size):
    """The product's sign on a blue tile: a play mark in a white disc over a down arrow (setup).
    Drawn for each size, so that the small ones keep whole-pixel shapes and drop the arrow."""
    c = Canvas(size, size)
    s = size / 32.0  # drawn on a 32-unit grid
    inset = 0.5 if size < 32 else 1.0 * s
    tile = c.rr_mask((inset, inset, size - inset, size - inset), 6 * s)
    c.paint(tile, c.vgradient([(0, ACCENT_LIGHT), (1, ACCENT_DARK)], 0, size))
    if size >= 24:
        # a thin lighter rim gives the tile an edge on dark backgrounds
        edge = Image.composite(tile, Image.new("L", tile.size, 0), Image.eval(
            c.rr_mask((inset + s, inset + s, size - inset - s, size - inset - s), 5 * s), lambda v: 255 - v))
        c.paint(edge, (255, 255, 255, 60))
    small = size < 24
    disc = (6.5 * s, 3.5 * s, 25.5 * s, 22.5 * s) if not small else (3 * s, 3 * s, 29 * s, 29 * s)
    c.paint(c.ellipse_mask(disc), (255, 255, 255))
    cx = (disc[0] + disc[2]) / 2
    cy = (disc[1] + disc[3]) / 2
    r = (disc[2] - disc[0]) / 2
    play = [(cx - 0.32 * r, cy - 0.5 * r), (cx - 0.32 * r, cy + 0.5 * r), (cx + 0.5 * r, cy)]
    c.paint(c.poly_mask(play), c.vgradient([(0, ACCENT), (1, ACCENT_DARK)], disc[1], disc[3]))
    if not small:
        # the arrow into the tray: this file installs something
        arrow = [(11.5 * s, 24.5 * s), (20.5 * s, 24.5 * s), (16 * s, 29 * s)]
        c.paint(c.poly_mask(arrow), (255, 255, 255))
    return c.result()


def icon_file(images):
    """An .ico file: 32-bit DIB entries (with their AND mask) up to 48 pixels, PNG above."""
    import io
    import struct
    entries = []
    for img in images:
        w, h = img.size
        if w > 48:
            buf = io.BytesIO()
            img.save(buf, "PNG", optimize=True)
            entries.append((w, h, buf.getvalue()))
            continue
        header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, 0, 0, 0, 0, 0)
        px = img.load()
        colour = bytearray()
        for y in range(h - 1, -1, -1):
            for x in range(w):
                r, g, b, a = px[x, y]
                colour += bytes((b, g, r, a))
        row = ((w + 31) // 32) * 4
        mask = bytearray()
        for y in range(h - 1, -1, -1):
            bits = bytearray(row)
            for x in range(w):
                if px[x, y][3] == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bits
        entries.append((w, h, header + bytes(colour) + bytes(mask)))
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for w, h, data in entries:
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, _, data in entries)


def write_icon(path):
    with open(path, "wb") as f:
        f.write(icon_file([app_icon(size) for size in ICON_SIZES]))


# ---- The table ----------------------------------------------------------------------------
IMAGES = {
    1000: (background, (510, 367), "RGB"),
    1001: (close_button, (108, 25), "RGBA"),
    1002: (buttons, (392, 30), "RGBA"),
    1003: (check_box, (60, 30), "RGB"),
    1004: (path_field, (500, 30), "RGB"),
    1005: (progress_fill, (446, 6), "RGB"),
    1006: (progress_highlight, (113, 6), "RGBA"),
    1007: (progress_track, (450, 10), "RGB"),
    1008: (logo, (80, 11), "RGBA"),
    1009: (language_list, (812, 30), "RGB"),
    2000: (info_mark, (79, 79), "RGBA"),
    2001: (warning_mark, (79, 79), "RGBA"),
    2002: (error_mark, (79, 79), "RGBA"),
    2003: (success_mark, (79, 79), "RGBA"),
    2004: (question_mark, (79, 79), "RGBA"),
    20000: (lambda: banner(BANNERS[0]), (450, 190), "RGB"),
    20001: (lambda: banner(BANNERS[1]), (450, 190), "RGB"),
    20002: (lambda: banner(BANNERS[2]), (450, 190), "RGB"),
}


# The scales drawn, with the file name suffix of each. The toolkit picks the drawing nearest
# above a window's scale and resamples it; state strips keep four equal columns at every scale.
SCALES = ((1, ""), (1.5, "-150"), (2, "-200"))


def main():
    global SS, SCALE
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "images")
    os.makedirs(out_dir, exist_ok=True)
    base_ss = SS
    for scale, suffix in SCALES:
        SCALE, SS = scale, round(base_ss * scale)
        for rid, (make, size, mode) in IMAGES.items():
            img = make()
            if img.mode != mode:
                img = img.convert(mode)
            if scale == 1:
                assert img.size == size, (rid, img.size, size)
            else:  # cells round to whole pixels: a strip may be a pixel or so per cell off
                assert all(abs(got - want * scale) <= 4 for got, want in zip(img.size, size)), (rid, scale, img.size)
            # No ancillary chunks: no time, no gamma, so the bytes depend on the pixels alone.
            img.save(os.path.join(out_dir, f"{rid}{suffix}.png"), "PNG", optimize=True)
    SCALE, SS = 1, base_ss
    print(f"wrote {len(IMAGES)} images at {len(SCALES)} scales to {out_dir}")
    icon = os.path.join(out_dir if len(sys.argv) > 1 else os.path.join(root, "resources"), "NorqSetup.ico")
    write_icon(icon)
    print(f"wrote {icon}")


if __name__ == "__main__":
    main()
