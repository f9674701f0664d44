#!/usr/bin/env python3
"""Makes the picture fixtures of the decoder and wallpaper tests with ImageMagick, into the folder
named on the command line. Every picture shows a known layout of solid colours, so that a test can
check pixels after scaling:

- quadrants: top-left red, top-right lime, bottom-left blue, bottom-right white (64 x 48 as shown);
- halves: the left half opaque red, the right half transparent; on the alpha pictures the top of
  the right half is half-transparent blue;
- stripes: the top half red, the bottom half blue (truncated files lose the bottom half).
"""
import os
import struct
import subprocess
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def convert(*args):
    subprocess.run(["convert", *args], check=True)


def path(name):
    return os.path.join(out, name)


QUADRANTS = ["-size", "64x48", "xc:white",
             "-fill", "red", "-draw", "rectangle 0,0 31,23",
             "-fill", "lime", "-draw", "rectangle 32,0 63,23",
             "-fill", "blue", "-draw", "rectangle 0,24 31,47"]
HALVES = ["-size", "64x64", "xc:none", "-fill", "red", "-draw", "rectangle 0,0 31,63"]
SOFT = HALVES + ["-fill", "rgba(0,0,255,0.5)", "-draw", "rectangle 32,0 63,31"]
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
