#!/usr/bin/env python3
"""Tells whether two page images (binary PGM, same resolution) show the same ink, wherever each
lies on its sheet: each is cut to its ink's bounding box, and the boxes are laid over each other
at the shift (a few pixels either way) where they agree best. An ink pixel with ink of the other
page at or next to it agrees (edges of letters drawn as outlines or from a font differ by a
pixel). Prints the share of ink pixels that do not; exit code 0 when it is below the limit
given, 1 otherwise."""
import sys


def read_pgm(path):
    with open(path, 'rb') as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + width * height]
    return width, height, pixels


def ink(path):
    width, height, pixels = read_pgm(path)
    points = {(i % width, i // width) for i, v in enumerate(pixels) if v < 128}
    if not points:
        return set()
    left = min(x for x, _ in points)
    top = min(y for _, y in points)
    return {(x - left, y - top) for x, y in points}


def near(points):
    """The pixels at or next to the given ones."""
    return {(x + dx, y + dy) for x, y in points for dx in (-1, 0, 1) for dy in (-1, 0, 1)}


def unmatched(points, other_near, dx, dy):
    """How many of the points, moved by (dx, dy), have no ink of the other page at or next to them."""
    return sum((x + dx, y + dy) not in other_near for x, y in points)


def main():
    first, second, limit = ink(sys.argv[1]), ink(sys.argv[2]), float(sys.argv[3])
    if not first or not second:
        print('a page without ink')
        return 1
    near_first, near_second = near(first), near(second)
    best = 1.0
    # The second page moved by (dx, dy) against the first.
    for dx in range(-3, 4):
        for dy in range(-3, 4):
            differing = unmatched(first, near_second, -dx, -dy) + unmatched(second, near_first, dx, dy)
            best = min(best, differing / (len(first) + len(second)))
    print(f'{best:.3f} of the ink differs')
    return 0 if best < limit else 1


sys.exit(main())
