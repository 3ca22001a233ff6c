"""Portraits: each skin rendered by the game itself in a small scene, then cut into a round badge."""
import json
import math
import os
import shutil
import subprocess
import tempfile

from . import png

SIZE = 128
SHOT = 384  # pixels of the square screenshot the badge is cut from


def portrait_scene(index, skin):
    head_y = skin_head_height(skin)
    badge = [round(v, 3) for v in skin["badge"]]
    return {"objects": [
        {"name": "Environment", "components": [{"type": "Environment", "fields": {"ambient": [0.55, 0.55, 0.6, 1],
                                                                                  "fog": False}}]},
        {"name": "Light", "rotation": [35, 150, 0],
         "components": [{"type": "Light", "fields": {"color": [1, 0.97, 0.92, 1], "intensity": 1}}]},
        {"name": "Camera", "position": [0, head_y - 0.08, 1.45], "rotation": [3, 180, 0],
         "components": [{"type": "Camera", "fields": {"fieldOfView": 26, "nearClip": 0.05, "farClip": 20,
                                                      "clear": "Color", "background": badge}}]},
        {"name": "Character", "template": "Skins/Skin%d" % index, "rotation": [0, -18, 0]}]}


def skin_head_height(skin):
    p = skin["p"]
    return 0.08 + p["shin"] + p["thigh"] + 0.06 + p["spine"] + p["chest"] + p["neck"] + 0.09 + p["head"] * 0.6


def badge(rows):
    """Scales the square shot down to SIZE and cuts the round badge with its white ring, clear outside."""
    n = len(rows)
    k = n // SIZE
    out = []
    c = SIZE / 2
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            acc = [0, 0, 0]
            for yy in range(y * k, y * k + k):
                for xx in range(x * k, x * k + k):
                    px = rows[yy][xx]
                    acc[0] += px[0]
                    acc[1] += px[1]
                    acc[2] += px[2]
            px = tuple(v // (k * k) for v in acc) + (255,)
            d = math.hypot(x + 0.5 - c, y + 0.5 - c)
            if d > c - 2:
                px = (0, 0, 0, 0)
            elif d > c - 8:
                px = (255, 255, 255, 255)
            row.append(px)
        out.append(row)
    return out


def render(hourglass, content, skins, out_dir):
    """Renders every skin with the game's executable `hourglass` from a copy of `content` (the resource folders)."""
    work = tempfile.mkdtemp(prefix="portraits-")
    try:
        root = os.path.join(work, "Resources")
        shutil.copytree(content, root)
        for index, skin in enumerate(skins):
            with open(os.path.join(root, "Scenes", "Main.json"), "w") as f:
                json.dump(portrait_scene(index, skin), f)
            shot = os.path.join(work, "shot%d.png" % index)
            subprocess.run([hourglass, "--headless", "--content", root, "--data-dir", os.path.join(work, "data"),
                            "--frames", "3", "--screen", "%dx%d" % (SHOT, SHOT), "--screenshot", shot],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            _, _, rows = png.read(shot)
            png.write(os.path.join(out_dir, skin["label"] + ".png"), badge(rows))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def ensure(out_dir, skins):
    """Gives every skin without a portrait a plain badge in its colours, so that its template loads (and can be
    rendered for its real portrait)."""
    for skin in skins:
        path = os.path.join(out_dir, skin["label"] + ".png")
        if os.path.exists(path):
            continue
        back = tuple(int(v * 255) for v in skin["badge"][:3])
        shirt = tuple(int(v * 255) for v in skin["look"]["shirt"][:3])
        rows = [[back if y < SHOT * 0.7 else shirt for _ in range(SHOT)] for y in range(SHOT)]
        png.write(path, badge([[px + (255,) for px in row] for row in rows]))
