#!/usr/bin/python3
"""Composes the program's images, at the sizes the windows draw them, into one preview picture.

    /usr/bin/python3 tools/preview_artwork.py [resources/images] [build/artwork-preview.png]

Mock-ups of the language dialog, two message boxes and the five wizard pages, then each state
strip enlarged. It only helps judging the look; the windows themselves are the program's.
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
IMAGES = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "resources", "images")
OUT = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build", "artwork-preview.png")
FONTS = "/usr/share/fonts/truetype/liberation/"
UI = ImageFont.truetype(FONTS + "LiberationSans-Regular.ttf", 12)
BIG16 = ImageFont.truetype(FONTS + "LiberationSans-Bold.ttf", 16)
BIG20 = ImageFont.truetype(FONTS + "LiberationSans-Bold.ttf", 22)


def image(rid):
    return Image.open(os.path.join(IMAGES, f"{rid}.png")).convert("RGBA")


def nine(img, w, h, l=0, t=0, r=0, b=0):
    """Nine-grid stretch: corners kept, edges stretched along their length, centre both ways."""
    iw, ih = img.size
    out = Image.new("RGBA", (w, h))
    xs = [(0, l, 0, l), (l, iw - r, l, w - r), (iw - r, iw, w - r, w)]
    ys = [(0, t, 0, t), (t, ih - b, t, h - b), (ih - b, ih, h - b, h)]
    for sx0, sx1, dx0, dx1 in xs:
        for sy0, sy1, dy0, dy1 in ys:
            if sx1 > sx0 and sy1 > sy0 and dx1 > dx0 and dy1 > dy0:
                part = img.crop((sx0, sy0, sx1, sy1)).resize((dx1 - dx0, dy1 - dy0), Image.BILINEAR)
                out.paste(part, (dx0, dy0))
    return out


def state(rid, col, row=None, rows=1):
    img = image(rid)
    w, h = img.size[0] // 4, img.size[1] // rows
    top = 0 if row is None else row * h
    return img.crop((col * w, top, col * w + w, top + h))


def put(win, img, x, y):
    win.alpha_composite(img, (x, y))


def button(win, rect, text, col=0, corners=(5, 5, 5, 5), font=UI, colour=(0, 0, 0)):
    l, t, r, b = rect
    put(win, nine(state(1002, col), r - l, b - t, *corners), l, t)
    ImageDraw.Draw(win).text(((l + r) / 2, (t + b) / 2), text, font=font, fill=colour, anchor="mm")


def close(win, x, y, w=29, col=0):
    put(win, state(1001, col).resize((w, 25), Image.BILINEAR), x, y)


def check(win, x, y, text, ticked=True, col=0):
    put(win, state(1003, col, 1 if ticked else 0, 2), x, y + 2)
    if text:
        ImageDraw.Draw(win).text((x + 20, y + 9), text, font=UI, fill=(0, 0, 0), anchor="lm")


def wizard(page):
    win = image(1000).resize((480, 330), Image.BILINEAR)
    d = ImageDraw.Draw(win)
    put(win, image(1008), 8, 8)
    close(win, 449, 2, col=3 if page == 2 else 0)
    d.rectangle([2, 35, 477, 35], fill=(0, 0, 0))
    d.rectangle([2, 37, 477, 76], fill=(255, 254, 248))
    d.rectangle([2, 78, 477, 78], fill=(0, 0, 0))
    d.text((17, 57), "Norqworks setup for REZ", font=BIG20, fill=(0, 0, 0), anchor="lm")
    if page == 0:
        button(win, (140, 140, 340, 190), "Quick install", 1, font=BIG16)
        button(win, (160, 210, 320, 240), "Custom install")
        check(win, 10, 300, "")
        d.text((32, 310), "I have read and agree to", font=UI, fill=(0, 0, 0), anchor="lm")
        d.text((163, 310), "User License Agreement", font=UI, fill=(0, 0, 238), anchor="lm")
    elif page == 1:
        d.text((25, 100), "Installation path:", font=UI, fill=(0, 0, 0), anchor="lm")
        put(win, nine(image(1004), 345, 25, 8, 8, 8, 8), 25, 115)
        d.text((30, 127), "C:\\Program Files (x86)\\Norqworks\\NorqREZ", font=UI, fill=(0, 0, 0), anchor="lm")
        button(win, (380, 115, 460, 140), "Browse")
        check(win, 40, 160, "Create a Start menu folder", True, 0)
        check(win, 40, 190, "Run when the computer starts", False, 1)
        check(win, 40, 220, "Create a desktop shortcut", True, 2)
        button(win, (280, 290, 370, 320), "Back", 2)
        button(win, (380, 290, 470, 320), "Install")
    elif page == 2:
        put(win, image(20000), 15, 90)
        put(win, nine(image(1007), 450, 10, 5, 5, 5, 5), 15, 285)
        fill = 446 * 3 // 5
        put(win, nine(image(1005), fill, 6, 2, 2, 2, 2), 17, 287)
        glow = image(1006).crop((0, 0, 113, 6))
        put(win, glow, 17 + fill - 160, 287)
    elif page in (3, 4):
        put(win, image(2003 if page == 3 else 2001), 40, 100)
        if page == 3:
            d.text((125, 170), "NorqREZ has been installed on your computer.", font=UI, fill=(0, 0, 0), anchor="lm")
            d.text((125, 210), "You can also", font=UI, fill=(0, 0, 0), anchor="lm")
            check(win, 125, 245, "Run NorqREZ")
            button(win, (380, 290, 470, 320), "Finish")
        else:
            d.text((125, 170), "Installation failed.", font=UI, fill=(0, 0, 0), anchor="lm")
            button(win, (380, 290, 470, 320), "Exit", 3, colour=(80, 80, 80))
    return win


def language_dialog():
    win = nine(image(1000), 220, 95, 10, 30, 10, 10)
    d = ImageDraw.Draw(win)
    close(win, 189, 2, 29, 1)
    d.text((8, 12), "Please select your language", font=UI, fill=(0, 0, 0), anchor="lm")
    put(win, nine(state(1009, 0), 160, 30, 8, 0, 50, 0), 30, 30)
    d.text((40, 45), "English", font=UI, fill=(0, 0, 0), anchor="lm")
    button(win, (140, 65, 215, 90), "OK")
    return win


def message_box(w, h, icon, lines, labels):
    win = nine(image(1000), w, h, 3, 50, 3, 3)
    d = ImageDraw.Draw(win)
    put(win, image(1008), 8, 8)
    close(win, w - 31, 2)
    put(win, image(icon).resize((32, 32), Image.LANCZOS), 20, 50)
    for i, text in enumerate(lines):
        d.text((72, 55 + i * 19), text, font=UI, fill=(0, 0, 0), anchor="lt")
    s = (w - 2 * 100 - 10) // 2 if len(labels) == 2 else (w - 100) // 2
    for i, text in enumerate(labels):
        button(win, (s + i * 110, h - 50, s + i * 110 + 100, h - 20), text, 1 if i == 0 else 0)
    return win


def strips():
    """Each state strip enlarged three times, on the background's page colour."""
    rows = [image(1001), image(1002), image(1003), image(1009), image(1008),
            image(1007), image(1005), image(1006)]
    scale = 3
    width = max(r.size[0] for r in rows) * scale // 2 + 20
    height = sum(r.size[1] * scale // (2 if r.size[0] > 300 else 1) + 10 for r in rows) + 10
    out = Image.new("RGBA", (max(width, 700), height), (243, 246, 249, 255))
    y = 10
    for r in rows:
        f = scale if r.size[0] <= 300 else scale / 2
        big = r.resize((round(r.size[0] * f), round(r.size[1] * f)), Image.NEAREST)
        out.alpha_composite(big, (10, y))
        y += big.size[1] + 10
    return out


def main():
    pages = [wizard(p) for p in range(5)]
    dialogs = [language_dialog(),
               message_box(315, 150, 2000, ["Do you want to exit install program?",
                                            "The program will not be installed into your computer"], ["Yes", "No"]),
               message_box(260, 140, 2002, ["This drive does not exist."], ["ok"])]
    marks = Image.new("RGBA", (5 * 95 + 15, 110), (243, 246, 249, 255))
    for i, rid in enumerate((2000, 2001, 2002, 2003, 2004)):
        marks.alpha_composite(image(rid), (15 + i * 95, 15))
    banners = [image(r) for r in (20000, 20001, 20002)]
    st = strips()

    gap = 16
    width = 3 * 480 + 4 * gap + 20
    height = gap + 330 + gap + 330 + gap + 190 + gap + max(150, st.size[1], 110) + gap
    sheet = Image.new("RGBA", (width, max(height, 0)), (92, 100, 110, 255))
    for i, p in enumerate(pages[:3]):
        sheet.alpha_composite(p, (gap + i * (480 + gap), gap))
    y = gap + 330 + gap
    for i, p in enumerate(pages[3:]):
        sheet.alpha_composite(p, (gap + i * (480 + gap), y))
    x = gap + 2 * (480 + gap)
    dy = y
    for dlg in dialogs:
        sheet.alpha_composite(dlg, (x, dy))
        dy += dlg.size[1] + 8
        if dy > y + 330 - 100:
            x += 240
            dy = y
    y += 330 + gap
    for i, b in enumerate(banners):
        sheet.alpha_composite(b, (gap + i * (480 + gap), y))
    y += 190 + gap
    sheet.alpha_composite(marks, (gap, y))
    sheet.alpha_composite(st, (gap + marks.size[0] + gap, y))
    sheet = sheet.crop((0, 0, width, y + max(marks.size[1], st.size[1]) + gap))
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    sheet.convert("RGB").save(OUT)
    print(OUT)


if __name__ == "__main__":
    main()
