# The Python module against the command-line renderer it shares its core with:
# the same pixels, the same files, the same refusals. Run by ctest with
# PYTHONPATH at the build's python/ and HORIZONMILL_RENDER the renderer.
import json
import math
import os
import signal
import subprocess
import sys
import textwrap
import warnings

import numpy as np
import pytest

import horizonmill

RENDERER = os.environ["HORIZONMILL_RENDER"]
EXAMPLES = os.path.join(os.path.dirname(__file__), "..", "..", "examples")
LIGHTHOUSE = os.path.join(EXAMPLES, "lighthouse-coast.hm")


def renderer(*args, cwd=None):
    subprocess.run([RENDERER, "--quiet", *args], check=True, cwd=cwd)


def read(path):
    with open(path, "rb") as f:
        return f.read()


@pytest.mark.parametrize("scene, size, threads", [
    (None, (640, 320), 1),
    (LIGHTHOUSE, (640, 320), 3),
    (os.path.join(EXAMPLES, "forest-lake.hm"), (301, 157), 2),
])
def test_render_is_the_renderers_bmp(tmp_path, scene, size, threads):
    w, h = size
    cli = tmp_path / "cli.bmp"
    renderer(*([scene] if scene else []), "--size", f"{w}x{h}", "-o", str(cli))
    loaded = horizonmill.Scene.load(scene) if scene else horizonmill.Scene.default()
    picture = loaded.render(w, h, threads=threads)
    assert picture.shape == (h, w, 3) and picture.dtype == np.uint8
    # The BMP's rows: bottom up, blue green red, padded to four bytes.
    data = read(cli)
    stride = (w * 3 + 3) & ~3
    rows = np.frombuffer(data, np.uint8, offset=int.from_bytes(data[10:14], "little"))
    rows = rows.reshape(h, stride)[::-1, : w * 3].reshape(h, w, 3)[:, :, ::-1]
    assert np.array_equal(picture, rows)
    horizonmill.write(picture, tmp_path / "py.bmp")
    assert read(tmp_path / "py.bmp") == data


def test_linear_render_is_the_exrs(tmp_path):
    w, h = 512, 256
    renderer(LIGHTHOUSE, "--size", f"{w}x{h}", "-o", str(tmp_path / "cli.exr"),
             "--cubemap", str(tmp_path / "faces"), "--cubemap-format", "bmp",
             "--face-size", "64", "--sun-json", str(tmp_path / "sun.json"))
    scene = horizonmill.Scene.load(LIGHTHOUSE)
    linear = scene.render_linear(w, h)
    assert linear.dtype == np.float32
    horizonmill.write(linear, tmp_path / "py.exr")
    assert read(tmp_path / "py.exr") == read(tmp_path / "cli.exr")
    # Without the sun raised, the eight-bit picture decoded from sRGB.
    c = scene.render(w, h) / 255.0
    decoded = np.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)
    assert np.allclose(scene.render_linear(w, h, sun_ratio=0), decoded, rtol=0, atol=1e-6)
    # The sun's direction as --sun-json has it; the faces as --cubemap samples them.
    sun = json.loads(read(tmp_path / "sun.json"))
    ours = scene.sun_direction(w, h)
    assert {k: sun[k] for k in ours if not k.startswith("sun")} == {
        k: v for k, v in ours.items() if not k.startswith("sun")}
    for name, face in horizonmill.cube_faces(scene.render(w, h), 64).items():
        horizonmill.write(face, tmp_path / f"{name}.bmp")
        assert read(tmp_path / f"{name}.bmp") == read(tmp_path / "faces" / f"{name}.bmp"), name


def test_facing_irradiance_of_a_constant_sky_is_pi():
    sky = np.ones((64, 128, 3), np.float32)
    for d in [(0, 1, 0), (1, 0, 0), (0.3, -0.2, 0.9)]:
        assert horizonmill.facing_irradiance(sky, d) == pytest.approx(math.pi, rel=2e-3)


# name, a value taken, what reads back, a value refused, the window's words.
VALUES = [
    ("seed", 42, 42, 2**31, "Enter a whole number from -2147483648 to 2147483647."),
    ("air_depth", 0.25, 0.25, float("nan"), "Enter a number."),
    ("size", (2048, 1024), (2048, 1024), (0, 1024), "Enter a whole number from 1 to 65535."),
    ("stars.count", 500, 500, -1, "Enter a whole number from 0 to 2147483647."),
    ("stars.size", 2, 2.0, "big", "Enter a number."),
    ("sun.position", (0.25, 0.4), (0.25, 0.4), (1.5, 0), "Enter x and y, each from 0 to 1."),
    ("sun.centre_colour", (255, 200, 10), (255.0, 200.0, 10.0), (256, 0, 0),
     "Enter red, green and blue, each from 0 to 255."),
    ("sun.mixture", "norm", "norm", "multiply", 'Enter "add", "sub" or "norm".'),
    ("ground.reflection", 40, 40, 101, "Enter a whole number from 0 to 100."),
    ("ground.scale", 0, 0.001, None, "Enter a number."),
    ("ceiling.enabled", True, True, 1, "Enter True or False."),
    ("ceiling.transparency", 100, 100, 50.5, "Enter a whole number from 0 to 100."),
    ("sky.stops", [((0, 0, 0), 0), ((255, 255, 255), 1)], 2, [((0, 0, 0), 0)] * 17,
     "Enter a list of up to 16 stops."),
]


def value(scene, name):
    target = scene
    for part in name.split(".")[:-1]:
        target = getattr(target, part)
    return target, name.split(".")[-1]


@pytest.mark.parametrize("name, good, back, bad, message", VALUES)
def test_values_with_the_windows_limits(tmp_path, name, good, back, bad, message):
    scene = horizonmill.Scene.load(LIGHTHOUSE)
    target, attr = value(scene, name)
    before = getattr(target, attr)
    with pytest.raises(ValueError) as refused:
        setattr(target, attr, bad)
    assert str(refused.value).startswith(name) and message in str(refused.value)
    assert getattr(target, attr) == before
    setattr(target, attr, good)
    got = getattr(target, attr)
    assert (len(got) if name == "sky.stops" else got) == back
    # Saved and read back, the value stays.
    scene.save(tmp_path / "s.hm")
    again = horizonmill.Scene.load(tmp_path / "s.hm")
    target, attr = value(again, name)
    assert getattr(target, attr) == got
    assert again.path == str(tmp_path / "s.hm")


def test_object_groups_edit_the_scene():
    scene = horizonmill.Scene.load(LIGHTHOUSE)
    near = scene.near
    count = len(near)
    added = near.append("rocks.bmp", count=3, position_mode="sky")
    assert (len(near), near[-1].count, added.position_mode) == (count + 1, 3, "sky")
    with pytest.raises(ValueError, match=r"near\[\d+\]\.transparency: Enter a number from 0 to 1"):
        near[-1].transparency = 2
    with pytest.raises(ValueError):
        near.append("x.bmp", count=-1)
    assert len(near) == count + 1
    del near[-1]
    assert [o.picture for o in near] == [o.picture for o in horizonmill.Scene.load(LIGHTHOUSE).near]


def test_errors_and_warnings_name_the_file_and_line(tmp_path):
    with pytest.raises(horizonmill.Error, match="nowhere.hm"):
        horizonmill.Scene.load(tmp_path / "nowhere.hm")
    bad = tmp_path / "bad.hm"
    bad.write_bytes(read(LIGHTHOUSE).replace(b"Stars_Number", b"Stars_Numbr", 1))
    with pytest.warns(horizonmill.HorizonmillWarning, match=r"bad\.hm:\d+"):
        scene = horizonmill.Scene.load(bad, search_dirs=[EXAMPLES])
    # A picture found nowhere is drawn as the tile, with a warning; one that
    # cannot be decoded stops the render.
    scene.ground.texture = "missing-ground.bmp"
    with pytest.warns(horizonmill.HorizonmillWarning, match="missing-ground.bmp"):
        scene.render(64, 32)
    (tmp_path / "broken.bmp").write_bytes(b"BM not a picture")
    scene.ground.texture = str(tmp_path / "broken.bmp")
    with pytest.raises(horizonmill.Error, match="broken.bmp"):
        scene.render(64, 32)
    picture = horizonmill.Scene.default().render(16, 8)
    with pytest.raises(horizonmill.Error, match="folder"), warnings.catch_warnings():
        warnings.simplefilter("ignore")
        horizonmill.write(picture, tmp_path)  # a folder is never replaced
    with pytest.raises(ValueError, match="OpenEXR or Radiance HDR"):
        horizonmill.write(picture.astype(np.float32), tmp_path / "x.png")
    with pytest.warns(horizonmill.HorizonmillWarning, match="written as JPEG"):
        horizonmill.write(picture, tmp_path / "x.pic")
    with pytest.raises(MemoryError, match="65535"):
        horizonmill.Scene.default().render(65535, 65535)


def run_python(code, **kwargs):
    return subprocess.Popen([sys.executable, "-c", textwrap.dedent(code)], text=True,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kwargs)


def test_ctrl_c_stops_a_large_render():
    child = run_python("""
        import horizonmill
        last = []
        def progress(stage, percent):
            if not last:
                print("rendering", flush=True)
            last[:] = [stage, percent]
        try:
            horizonmill.Scene.load("%s").render(8192, 4096, progress=progress)
            print("finished")
        except KeyboardInterrupt:
            print("stopped", *last)
    """ % LIGHTHOUSE)
    assert child.stdout.readline().strip() == "rendering"
    child.send_signal(signal.SIGINT)
    out, err = child.communicate(timeout=120)
    # Stopped in the render, not after it.
    assert out.startswith("stopped") and out.split()[1:] != ["finishing", "100"], (out, err)


def test_imports_without_a_display():
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    child = run_python("""
        import horizonmill
        print(horizonmill.Scene.default().render(8, 4).shape)
    """, env=env)
    out, err = child.communicate(timeout=60)
    assert out.strip() == "(4, 8, 3)", err
