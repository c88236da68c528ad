#!/usr/bin/python3
"""Pillow doing the work of one photo import, for the import benchmark.

Reads one request a line from standard input, "<photo> <thumbnail> <main image>"
separated by tabs, does the import's work on it and answers with one line: the wall
and CPU seconds it took. The work is the import's: the photo decoded once at the
smallest scale that serves both images (draft), turned upright, the centred 4:3
crop into a 140 x 105 thumbnail at quality 75, the whole photo scaled to the size
the importer writes, sharpened as ImageMagick sharpens with radius 1 and sigma 0.6
(an unsharp mask of sigma 0.6 and strength 69 %) and saved at quality 40 and 96 dpi
with the camera's make, model and dates as its only EXIF items. Lanczos throughout,
the best resampling Pillow has.
"""

import math
import sys
import time

from PIL import Image, ImageFilter, ImageOps

IMAGE_WIDTH = 500
THUMB_WIDTH = 140
THUMB_HEIGHT = 105
EXIF_IFD = 0x8769
CAMERA_TAGS = (0x010F, 0x0110, 0x0132)
CAMERA_EXIF_TAGS = (0x9003, 0x9004, 0x9010, 0x9011, 0x9012, 0x9290, 0x9291, 0x9292)


def thumbnail_crop(width, height):
    if width > height:
        top = height // 4 // 2
        crop_height = 3 * height // 4
        crop_width = 4 * crop_height // 3
        return (width - crop_width) // 2, top, crop_width, crop_height
    left = width // 4 // 2
    crop_width = 3 * width // 4
    crop_height = 3 * crop_width // 4
    return left, (height - crop_height) // 2, crop_width, crop_height


def main_size(width, height):
    box_height = int(IMAGE_WIDTH / width * height)
    factor = min(IMAGE_WIDTH / width, box_height / height)
    return int(width * factor + 0.5), int(height * factor + 0.5)


def camera_exif(exif):
    kept = Image.Exif()
    for tag in CAMERA_TAGS:
        if tag in exif:
            kept[tag] = exif[tag]
    source = exif.get_ifd(EXIF_IFD)
    target = kept.get_ifd(EXIF_IFD)
    for tag in CAMERA_EXIF_TAGS:
        if tag in source:
            target[tag] = source[tag]
    return kept


def import_photo(photo, thumbnail, main):
    with Image.open(photo) as picture:
        exif = picture.getexif()
        stored_width, stored_height = picture.size
        turned = exif.get(0x0112, 1) in (5, 6, 7, 8)
        width, height = (stored_height, stored_width) if turned else (stored_width, stored_height)
        left, top, crop_width, crop_height = thumbnail_crop(width, height)
        main_width, main_height = main_size(width, height)
        scale = max(THUMB_WIDTH / crop_width, THUMB_HEIGHT / crop_height, main_width / width, main_height / height)
        picture.draft("RGB", (math.ceil(stored_width * scale), math.ceil(stored_height * scale)))
        upright = ImageOps.exif_transpose(picture)
        decoded = upright.width / width
        box = (left * decoded, top * decoded, (left + crop_width) * decoded, (top + crop_height) * decoded)
        upright.resize((THUMB_WIDTH, THUMB_HEIGHT), Image.Resampling.LANCZOS, box=box).save(thumbnail, "JPEG", quality=75)
        scaled = upright.resize((main_width, main_height), Image.Resampling.LANCZOS)
        sharpened = scaled.filter(ImageFilter.UnsharpMask(radius=0.6, percent=69, threshold=0))
        sharpened.save(main, "JPEG", quality=40, dpi=(96, 96), exif=camera_exif(exif))


def serve():
    for request in sys.stdin:
        photo, thumbnail, main = request.rstrip("\n").split("\t")
        wall, cpu = time.perf_counter(), time.process_time()
        import_photo(photo, thumbnail, main)
        print(time.perf_counter() - wall, time.process_time() - cpu, flush=True)


if __name__ == "__main__":
    serve()
