#!/usr/bin/env python3
"""Makes the picture fixtures of the decoder and wallpaper tests with ImageMagick, into the folder
named on the command line. Every picture shows a known layout of solid colours, so that a test can
check pixels after scaling:

- quadrants: top-left red, top-right lime, bottom-left blue, bottom-right white (64 x 48 as shown);
- halves: the left half opaque red, the right half transparent; on the alpha pictures the top of
  the right half is half-transparent blue;
- stripes: the top half red, the bottom half blue (truncated files lose the bottom half);
- bilevel halves: the left half black, the right half white (CCITT);
- greys: the quadrants as colour indexes 0, 85, 170 and 255 of a GIF without any colour table.
"""
import os
import struct
import subprocess
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def convert(*args):
    subprocess.run(["convert", *args], check=True)


def tiffset(tag, value, name):
    subprocess.run(["tiffset", "-s", str(tag), str(value), name], check=True, stdout=subprocess.DEVNULL)


def path(name):
    return os.path.join(out, name)


QUADRANTS = ["-size", "64x48", "xc:white",
             "-fill", "red", "-draw", "rectangle 0,0 31,23",
             "-fill", "lime", "-draw", "rectangle 32,0 63,23",
             "-fill", "blue", "-draw", "rectangle 0,24 31,47"]
HALVES = ["-size", "64x64", "xc:none", "-fill", "red", "-draw", "rectangle 0,0 31,63"]
SOFT = HALVES + ["-fill", "rgba(0,0,255,0.5)", "-draw", "rectangle 32,0 63,31"]
BILEVEL = ["-size", "64x48", "xc:white", "-fill", "black", "-draw", "rectangle 0,0 31,47"]
STRIPES = ["-size", "64x256", "xc:blue", "-fill", "red", "-draw", "rectangle 0,0 63,127"]

# The stored pixels of each EXIF orientation, made from the shown ones by the inverse turn.
INVERSE = {1: [], 2: ["-flop"], 3: ["-rotate", "180"], 4: ["-flip"], 5: ["-transpose"],
           6: ["-rotate", "-90"], 7: ["-transverse"], 8: ["-rotate", "90"]}


def exif_app1(orientation):
    """An APP1 segment with a little-endian TIFF header and one IFD entry: the orientation."""
    tiff = b"II*\0" + struct.pack("<I", 8) + struct.pack("<H", 1)
    tiff += struct.pack("<HHIHH", 0x0112, 3, 1, orientation, 0) + struct.pack("<I", 0)
    payload = b"Exif\0\0" + tiff
    return b"\xff\xe1" + struct.pack(">H", len(payload) + 2) + payload


def with_exif(jpeg, orientation):
    assert jpeg[:2] == b"\xff\xd8"
    return jpeg[:2] + exif_app1(orientation) + jpeg[2:]


for o, turn in INVERSE.items():
    name = path(f"orientation{o}.jpg")
    convert(*QUADRANTS, *turn, "-strip", "-quality", "95", name)
    with open(name, "rb") as f:
        data = f.read()
    with open(name, "wb") as f:
        f.write(with_exif(data, o))

convert(*QUADRANTS, "-quality", "95", path("quadrants.jpg"))
convert(*QUADRANTS, "-quality", "95", "-interlace", "JPEG", path("progressive.jpg"))
convert(*QUADRANTS, "-quality", "95", "-colorspace", "CMYK", path("cmyk.jpg"))
convert(*QUADRANTS, "-quality", "95", "-colorspace", "Gray", path("gray.jpg"))
convert(*QUADRANTS, path("quadrants.png"))
convert(*QUADRANTS, "-interlace", "PNG", path("interlaced.png"))
convert(*QUADRANTS, "-quality", "90", path("quadrants.webp"))
convert(*QUADRANTS, "-compress", "JPEG", path("jpeg.tif"))
convert(*QUADRANTS, "-alpha", "off", "-compress", "JPEG", "-define", "tiff:rows-per-strip=16", path("jpeg-strips.tif"))
convert(*QUADRANTS, "-alpha", "off", "-compress", "JPEG", "-define", "tiff:tile-geometry=16x16", path("jpeg-tiles.tif"))
convert(*QUADRANTS, "-compress", "LZW", path("lzw.tif"))
# TIFF in every codec, layout and photometric that libtiff reads for us.
convert(*QUADRANTS, "-compress", "Zip", path("deflate.tif"))
convert(*QUADRANTS, "-compress", "RLE", path("packbits.tif"))
convert(*QUADRANTS, "-alpha", "off", "-depth", "16", "-compress", "LZW", path("rgb16.tif"))
convert(*QUADRANTS, "-interlace", "Plane", "-compress", "LZW", path("planar.tif"))
convert(*QUADRANTS, "-compress", "LZW", "-define", "tiff:tile-geometry=16x16", path("tiled.tif"))
# (libtiff's RGBA interface reads CIELab without alpha only.)
convert(*QUADRANTS, "-alpha", "off", "-depth", "8", "-colorspace", "Lab", "-compress", "LZW", path("cielab.tif"))
convert(*QUADRANTS, "-alpha", "off", "-depth", "16", "-colorspace", "Lab", path("cielab16.tif"))
convert(*QUADRANTS, "-type", "Palette", "-compress", "LZW", path("palette.tif"))
convert(*QUADRANTS, "-compress", "None", "-define", "tiff:rows-per-strip=1000", path("uncompressed.tif"))
convert(*BILEVEL, "-monochrome", "-compress", "Group4", path("g4.tif"))
convert(*BILEVEL, "-monochrome", "-compress", "Fax", path("g3.tif"))
convert(*SOFT, "-depth", "8", "-compress", "LZW", path("alpha.tif"))
convert(*SOFT, "-depth", "8", "-compress", "LZW", "-define", "tiff:alpha=associated", path("associated-alpha.tif"))
convert(*SOFT, "-depth", "16", "-compress", "Zip", path("alpha16.tif"))
# Two pages: the quadrants first, then a page of plain blue that must not show.
convert(*QUADRANTS, "-size", "64x48", "xc:blue", "-compress", "LZW", path("multipage.tif"))
for o, turn in INVERSE.items():
    name = path(f"orientation{o}.tif")
    convert(*QUADRANTS, *turn, "-compress", "LZW", name)
    tiffset(274, o, name)

# Tall TIFFs, each twice: in strips of 16 rows (read by libtiff's RGBA interface) and in one strip
# of all 256 rows (read a scanline at a time): the two must give the same pixels.
TALL = {
    "rgb": (["-size", "64x256", "gradient:red-blue"], ["-depth", "8", "-compress", "LZW"]),
    "rgba": (["-size", "64x256", "gradient:red-none"], ["-depth", "8", "-compress", "Zip"]),
    "grey": (["-size", "64x256", "gradient:white-black", "-colorspace", "Gray"], ["-depth", "8", "-compress", "RLE"]),
    "greyalpha": (["-size", "64x256", "gradient:white-none", "-colorspace", "Gray"], ["-depth", "8", "-compress", "LZW"]),
    "palette": (["-size", "64x256", "gradient:lime-red"], ["-type", "Palette", "-compress", "LZW"]),
}
for kind, (picture, options) in TALL.items():
    for layout, rows in (("strips", 16), ("single", 256)):
        convert(*picture, *options, "-define", f"tiff:rows-per-strip={rows}", path(f"tall-{kind}-{layout}.tif"))
# CCITT G4 and JPEG (as YCbCr) through tiffcp, which strips them as told.
TIFFCP = {
    "bilevel": (["-size", "64x256", "xc:white", "-fill", "black", "-draw", "rectangle 0,0 31,255",
                 "-draw", "rectangle 32,100 63,140", "-monochrome"], "g4"),
    "jpeg": (["-size", "64x256", "gradient:yellow-blue", "-alpha", "off", "-depth", "8"], "jpeg"),
}
for kind, (picture, codec) in TIFFCP.items():
    plain = path(f"tall-{kind}-plain.tif")
    convert(*picture, "-compress", "Group4" if codec == "g4" else "None", plain)
    for layout, rows in (("strips", 16), ("single", 256)):
        subprocess.run(["tiffcp", "-c", codec, "-r", str(rows), plain, path(f"tall-{kind}-{layout}.tif")], check=True)
    os.remove(plain)

# GIF: the first frame of an animation (the second is plain blue), a frame smaller than its
# logical screen (red, at the screen's bottom-right quadrant), and the rest written by hand below.
convert("-delay", "50", "(", *QUADRANTS, ")", "(", "-size", "64x48", "xc:blue", ")", "-loop", "0",
        path("animated.gif"))
convert("-size", "32x24", "xc:red", "-repage", "64x48+32+24", path("offset.gif"))
convert(*QUADRANTS, path("quadrants.gif"))
convert(*QUADRANTS, "-interlace", "GIF", path("interlaced.gif"))
convert(*QUADRANTS, "BMP3:" + path("quadrants.bmp"))
convert(*QUADRANTS, "-type", "Palette", "-compress", "RLE", "BMP3:" + path("rle.bmp"))
convert(*SOFT, "PNG32:" + path("alpha.png"))
convert(*SOFT, "PNG64:" + path("alpha16.png"))
convert(*HALVES, "PNG8:" + path("trns.png"))
convert(*HALVES, path("transparent.gif"))
convert(*SOFT, "-define", "webp:lossless=true", path("alpha.webp"))

# Truncated files: the top half's data complete, the bottom half's missing.
convert(*STRIPES, "-quality", "95", "-define", "jpeg:optimize-coding=false", path("stripes.jpg"))
convert(*STRIPES, "-define", "png:compression-level=0", "-define", "png:compression-filter=0", "PNG24:" +
        path("stripes.png"))
for name, start_of_pixels in (("stripes.jpg", b"\xff\xda"), ("stripes.png", b"IDAT")):
    with open(path(name), "rb") as f:
        data = f.read()
    start = data.index(start_of_pixels)
    base, ext = os.path.splitext(name)
    with open(path(f"truncated{ext}"), "wb") as f:
        f.write(data[: start + int((len(data) - start) * 0.6)])

# A BMP whose pixel offset points past the end of the file.
with open(path("quadrants.bmp"), "rb") as f:
    bmp = bytearray(f.read())
struct.pack_into("<I", bmp, 10, len(bmp) + 4096)
with open(path("offset-past-end.bmp"), "wb") as f:
    f.write(bmp)

# A header-less DIB: the BMP without its 14-byte file header.
with open(path("quadrants.bmp"), "rb") as f:
    bmp = f.read()
with open(path("headerless.dib"), "wb") as f:
    f.write(bmp[14:])

# An RLE BMP whose runs go past its last row: the file ends inside the runs of a second picture.
with open(path("rle.bmp"), "rb") as f:
    rle = bytearray(f.read())
offset = struct.unpack_from("<I", rle, 10)[0]
# Every run of the first rows repeated beyond the picture's height, without an end marker.
runs = bytes(rle[offset:]).replace(b"\x00\x01", b"")
with open(path("rle-overrun.bmp"), "wb") as f:
    f.write(rle[:offset] + runs + runs)

# An 8-bit BMP whose palette has two colours while its pixels also use indexes 2 and 200: the
# quadrants with red and lime in the palette, blue and white beyond it.
width, height = 64, 48
palette = bytes((0, 0, 255, 0)) + bytes((0, 255, 0, 0))  # red, lime as blue-green-red-0
stride = width
pixels = bytearray()
for y in range(height - 1, -1, -1):  # bottom-up
    for x in range(width):
        top, left = y < height // 2, x < width // 2
        pixels.append(0 if top and left else 1 if top else 2 if left else 200)
offset = 14 + 40 + len(palette)
info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835, 2, 0)
with open(path("bad-palette-index.bmp"), "wb") as f:
    f.write(b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + palette + pixels)

# The quadrants as a 4-bit run-length BMP: each row a literal group of four pixels, then runs,
# rows ended by end-of-line codes and the picture by its end code.
palette = bytes((0, 0, 255, 0)) + bytes((0, 255, 0, 0)) + bytes((255, 0, 0, 0)) + bytes((255, 255, 255, 0))
runs = bytearray()
for y in range(height - 1, -1, -1):
    left, right = (0, 1) if y < height // 2 else (2, 3)
    runs += bytes((0, 4, left << 4 | left, left << 4 | left))  # four pixels as they are
    runs += bytes((28, left << 4 | left, 32, right << 4 | right, 0, 0))
runs += b"\x00\x01"
offset = 14 + 40 + len(palette)
info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 2, len(runs), 2835, 2835, 4, 0)
with open(path("rle4.bmp"), "wb") as f:
    f.write(b"BM" + struct.pack("<IHHI", offset + len(runs), 0, 0, offset) + info + palette + runs)


def gif_codes(indexes):
    """The LZW data of 8-bit indexes, written without compression: every index as its own
    9-bit code, a clear code before the table would grow to 10 bits."""
    clear, end = 256, 257
    codes = [clear]
    run = 0
    for i in indexes:
        if run == 254:
            codes.append(clear)
            run = 0
        codes.append(i)
        run += 1
    codes.append(end)
    bits = bytearray()
    acc = nbits = 0
    for c in codes:
        acc |= c << nbits
        nbits += 9
        while nbits >= 8:
            bits.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8
    if nbits:
        bits.append(acc)
    blocks = bytearray([8])  # the minimum code size
    for at in range(0, len(bits), 255):
        chunk = bits[at:at + 255]
        blocks += bytes([len(chunk)]) + chunk
    return bytes(blocks + b"\0")


def palette_free_gif(width, height, indexes):
    """A GIF with neither a global nor a local colour table."""
    screen = struct.pack("<HHBBB", width, height, 0x70, 0, 0)  # no table, 8 bits of colour
    frame = b"," + struct.pack("<HHHHB", 0, 0, width, height, 0)
    return b"GIF89a" + screen + frame + gif_codes(indexes) + b";"


def plain_gif(width, height, indexes, colours):
    """A GIF with a global table of 256 colours (the rest black), its data uncompressed."""
    table = b"".join(bytes(c) for c in colours) + bytes(3 * (256 - len(colours)))
    screen = struct.pack("<HHBBB", width, height, 0xF7, 0, 0)
    frame = b"," + struct.pack("<HHHHB", 0, 0, width, height, 0)
    return b"GIF89a" + screen + table + frame + gif_codes(indexes) + b";"


def plain_tiff(width, height, rows):
    """An uncompressed RGB TIFF, its directory first and 16 rows a strip, so that a cut file still
    holds the strips before the cut."""
    strips = (height + 15) // 16
    entries = 10
    ifd_size = 2 + 12 * entries + 4
    offsets_at = 8 + ifd_size
    counts_at = offsets_at + 4 * strips
    bps_at = counts_at + 4 * strips
    data_at = bps_at + 6
    strip_bytes = 16 * width * 3
    tags = [(256, 4, 1, width), (257, 4, 1, height), (258, 3, 3, bps_at), (259, 3, 1, 1), (262, 3, 1, 2),
            (273, 4, strips, offsets_at), (277, 3, 1, 3), (278, 4, 1, 16), (279, 4, strips, counts_at),
            (284, 3, 1, 1)]
    out = bytearray(b"II*\0" + struct.pack("<I", 8) + struct.pack("<H", entries))
    for tag, kind, count, value in tags:
        out += struct.pack("<HHI", tag, kind, count) + (struct.pack("<HH", value, 0) if kind == 3 and count == 1
                                                        else struct.pack("<I", value))
    out += struct.pack("<I", 0)
    out += b"".join(struct.pack("<I", data_at + i * strip_bytes) for i in range(strips))
    out += b"".join(struct.pack("<I", strip_bytes) for _ in range(strips))
    out += struct.pack("<HHH", 8, 8, 8)
    for row in rows:
        out += bytes(row)
    return bytes(out)


greys = [0 if y < 24 and x < 32 else 85 if y < 24 else 170 if x < 32 else 255
         for y in range(48) for x in range(64)]
with open(path("no-colour-table.gif"), "wb") as f:
    f.write(palette_free_gif(64, 48, greys))

# Damaged GIF and TIFF files: each must be refused cleanly or show what it holds, never crash.
damaged = os.path.join(out, "damaged")
os.makedirs(damaged, exist_ok=True)


def damaged_file(name, data):
    with open(os.path.join(damaged, name), "wb") as f:
        f.write(data)


with open(path("quadrants.gif"), "rb") as f:
    gif = f.read()
with open(path("lzw.tif"), "rb") as f:
    lzw = f.read()
# The stripes as GIF and as TIFF, cut inside their pixel data like the JPEG and the PNG above.
stripes_gif = plain_gif(64, 256, [0 if y < 128 else 1 for y in range(256) for x in range(64)],
                        [(255, 0, 0), (0, 0, 255)])
with open(path("truncated.gif"), "wb") as f:
    f.write(stripes_gif[: int(len(stripes_gif) * 0.6)])
stripes_tiff = plain_tiff(64, 256, [[255, 0, 0] * 64 if y < 128 else [0, 0, 255] * 64 for y in range(256)])
with open(path("stripes.tif"), "wb") as f:
    f.write(stripes_tiff)
with open(path("truncated.tif"), "wb") as f:
    f.write(stripes_tiff[: int(len(stripes_tiff) * 0.6)])
damaged_file("gif-cut-in-its-data.gif", gif[: len(gif) // 2])
damaged_file("gif-cut-in-its-header.gif", gif[:9])
table = 3 << ((gif[10] & 7) + 1) if gif[10] & 0x80 else 0
damaged_file("gif-no-frame.gif", gif[:13 + table] + b";")
# A frame wider than its screen and at an offset beyond it.
frame = b"," + struct.pack("<HHHHB", 60000, 60000, 4, 4, 0)
damaged_file("gif-frame-beyond-screen.gif",
             b"GIF89a" + struct.pack("<HHBBB", 2, 2, 0x70, 0, 0) + frame + gif_codes([1] * 16) + b";")
# A minimum code size of 12, past what LZW allows.
damaged_file("gif-code-size-12.gif",
             b"GIF89a" + struct.pack("<HHBBB", 4, 4, 0x70, 0, 0) + b"," + struct.pack("<HHHHB", 0, 0, 4, 4, 0) +
             b"\x0c\x02\xff\xff\0;")
damaged_file("tiff-cut-in-its-strips.tif", lzw[: len(lzw) // 3])
damaged_file("tiff-header-only.tif", lzw[:8])
# The first directory's offset pointing at itself, then past the end.
damaged_file("tiff-directory-past-end.tif", b"II*\0" + struct.pack("<I", 1 << 30))
# A 1 x 1 picture that claims 2^31 x 2^31 pixels.
big = bytearray(lzw)
ifd = struct.unpack_from("<I", big, 4)[0]
for i in range(struct.unpack_from("<H", big, ifd)[0]):
    entry = ifd + 2 + 12 * i
    tag, kind = struct.unpack_from("<HH", big, entry)
    if tag in (256, 257):
        struct.pack_into("<HHII", big, entry, tag, 4, 1, 1 << 31)
damaged_file("tiff-huge-size.tif", bytes(big))
