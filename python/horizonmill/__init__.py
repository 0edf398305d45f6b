"""horizonmill - full-turn panorama backgrounds from scene files, in Python

SYNOPSIS
    import horizonmill
    scene = horizonmill.Scene.load("lighthouse-coast.hm")
    scene.sun.position = (0.25, 0.45)
    picture = scene.render(3072, 1536)            # H x W x 3 uint8, RGB
    horizonmill.write(picture, "coast.png")
    light = scene.render_linear(2048, 1024)       # H x W x 3 float32, linear
    horizonmill.write(light, "coast.exr")
    sun = scene.sun_direction(2048, 1024)         # the --sun-json numbers

DESCRIPTION
    A scene (a .hm settings file, as the window saves it) is a stack of
    layers: a sky gradation of up to sixteen stops, a sun, a star field,
    aerial perspective, a textured ceiling above the horizon, a textured
    ground below it that can mirror the sky, and far, middle and near groups
    of picture objects. This module renders it exactly as horizonmill-render
    does - the same pixels for the same scene and size, on any number of
    threads - into numpy arrays, and writes them with the renderer's own
    encoders.

SCENES
    Scene.load(path, search_dirs=())
        Reads a settings file. The pictures it names are looked for beside
        it, where it says, then in each search folder (by the name's last
        part). What the reader has to say about its lines is warned of
        (HorizonmillWarning, naming the file and the line); a file that
        cannot be read raises Error.
    Scene.default()
        The scene the window starts with.
    scene.save(path)
        Writes the settings file (the file there is replaced only by a
        complete new one); scene.path is then that file.
    Values
        Read and set as attributes, in the units the window shows:
        scene.seed, scene.air_depth, scene.size (width, height);
        scene.sky.stops (SkyStop(colour, position) from the top, 0, to the
        bottom, 1; up to 16); scene.sun.position (x, y, fractions of the
        panorama's width and height), .centre_colour, .outer_colour (red,
        green, blue 0..255), .slopes (red, green, blue, opacity, -10..10),
        .mixture ("add", "sub", "norm"); scene.stars.count, .size,
        .oversampling; scene.ceiling.enabled, .texture, .scale, .mixture,
        .transparent_colour, .transparency (0..100); scene.ground.enabled,
        .texture, .scale, .reflection (0..100), .reflection_warp;
        scene.far, scene.mid, scene.near: the object groups (len, index,
        del, append(picture, **values)), each object with .picture, .count,
        .scale, .shading, .position_mode ("ground", "sky"), .mixture,
        .transparency (0..1), .transparent_colour, .manual, .angle, .height,
        .distance. A value the window would refuse raises ValueError with
        the window's message after the value's name, and changes nothing.

RENDERING
    scene.render(width=3072, height=1536, threads=None, progress=None)
        The panorama as an H x W x 3 uint8 array (red, green, blue): the
        bytes horizonmill-render writes to a BMP of the scene at that size.
    scene.render_linear(width=3072, height=1536, threads=None,
                        progress=None, sun_ratio=6)
        The same panorama in linear light, H x W x 3 float32: the values of
        horizonmill-render's OpenEXR output (which holds them as halves),
        with the sun raised so that, on a surface facing it, the sun gives
        sun_ratio times the light of the rest of the picture (0: the
        picture alone).
    threads: how many threads render (1..256; None: HORIZONMILL_THREADS,
    else every processor); the pixels are the same for any number.
    progress(stage, percent) is called as the render goes on ("sky", "sun",
    "stars", "ceiling", "reflection", "ground", "objects", "finishing").
    The interpreter's lock is released while rendering. Ctrl-C (on the main
    thread) stops a render at its next step with KeyboardInterrupt, and an
    exception raised by progress stops it too and is raised. A picture the
    scene names that is found nowhere is drawn as the "無" tile or left out
    (an object), with a warning; one that cannot be decoded, or that memory
    cannot hold, raises Error.
    scene.sun_direction(width=3072, height=1536)
        The sun as horizonmill-render --sun-json writes it: azimuth and
        elevation in degrees (azimuth 0 toward -Z, 90 toward +X; up is +Y),
        the unit direction, the disc's centre pixel and colours.

FILES
    write(image, path, format=None, quality=90)
        Writes an H x W x 3 array: uint8 as BMP, JPEG (at the quality),
        PNG, OpenEXR or Radiance HDR (decoded from sRGB); float32 (linear
        light) as OpenEXR or Radiance HDR. The format follows the name's
        extension (.bmp, .jpg, .jpeg, .png, .exr, .hdr; another is written
        as JPEG, with a warning) unless given. The file is replaced only by
        a complete new one; a folder, device or FIFO at the name is never
        replaced. A picture twice as wide as high says it is a panorama.
    cube_faces(image, size, convention="gl")
        The six faces px, nx, py, ny, pz, nz of a cube map, size x size
        each, sampled from the panorama (uint8 or float32), oriented as
        OpenGL ("gl") or three.js ("threejs") load them.
    facing_irradiance(image, direction)
        The light a surface facing the direction (x, y, z) receives from
        the panorama in linear light: the sum of the pixels' luminance
        times the cosine and their solid angle.

ERRORS
    Error (a scene or picture that cannot be read, a file that cannot be
    written: the message names it), ValueError (a value out of its range),
    MemoryError (a size beyond the image limits); HorizonmillWarning for
    what the reading or the render could not do as written.

SEE ALSO
    horizonmill-render(1), horizonmill-hm(5)
"""

from ._horizonmill import (
    DEFAULT_SUN_RATIO,
    Error,
    HorizonmillWarning,
    __version__,
    _Scene,
)
from . import _horizonmill as _core

__all__ = [
    "DEFAULT_SUN_RATIO",
    "Error",
    "HorizonmillWarning",
    "Scene",
    "SceneObject",
    "SkyStop",
    "cube_faces",
    "facing_irradiance",
    "write",
]


class SkyStop:
    """A stop of the sky gradation: its colour (red, green, blue 0..255) at
    its position from the top of the panorama (0) to the bottom (1)."""

    __slots__ = ("colour", "position")

    def __init__(self, colour, position):
        self.colour = tuple(colour)
        self.position = position

    def __eq__(self, other):
        return (isinstance(other, SkyStop) and self.colour == other.colour
                and self.position == other.position)

    def __repr__(self):
        return f"SkyStop(colour={self.colour!r}, position={self.position!r})"


class _Section:
    """A part of a scene (sun, stars, ...): its values as attributes."""

    __slots__ = ("_scene", "_prefix", "_names")

    def __init__(self, scene, section):
        object.__setattr__(self, "_scene", scene)
        object.__setattr__(self, "_prefix", section + ".")
        object.__setattr__(self, "_names", tuple(_core.field_names(section)))

    def __getattr__(self, name):
        if name not in self._names:
            raise AttributeError(f"{self._prefix[:-1]} has no value {name}")
        value = self._scene.get(self._prefix + name)
        if self._prefix == "sky." and name == "stops":
            return [SkyStop(colour, position) for colour, position in value]
        return value

    def __setattr__(self, name, value):
        if name not in self._names:
            raise AttributeError(f"{self._prefix[:-1]} has no value {name}")
        self._scene.set(self._prefix + name, value)

    def __dir__(self):
        return list(self._names)

    def __repr__(self):
        values = ", ".join(f"{n}={getattr(self, n)!r}" for n in self._names)
        return f"<{self._prefix[:-1]}: {values}>"


class SceneObject:
    """An object of a group, as it stands in the scene: setting a value
    changes the scene."""

    __slots__ = ("_scene", "_group", "_index")
    _names = tuple(_core.object_field_names())

    def __init__(self, scene, group, index):
        object.__setattr__(self, "_scene", scene)
        object.__setattr__(self, "_group", group)
        object.__setattr__(self, "_index", index)

    def __getattr__(self, name):
        if name not in SceneObject._names:
            raise AttributeError(f"an object has no value {name}")
        return self._scene.object_get(self._group, self._index, name)

    def __setattr__(self, name, value):
        if name not in SceneObject._names:
            raise AttributeError(f"an object has no value {name}")
        self._scene.object_set(self._group, self._index, name, value)

    def __dir__(self):
        return list(SceneObject._names)

    def __repr__(self):
        return f"<{self._group}[{self._index}] {self.picture!r}>"


class ObjectGroup:
    """The far, middle or near objects of a scene, in the order drawn."""

    __slots__ = ("_scene", "_group")

    def __init__(self, scene, group):
        self._scene = scene
        self._group = group

    def __len__(self):
        return self._scene.object_count(self._group)

    def __getitem__(self, index):
        count = len(self)
        if index < 0:
            index += count
        if not 0 <= index < count:
            raise IndexError(f"{self._group}: no object {index}")
        return SceneObject(self._scene, self._group, index)

    def __delitem__(self, index):
        self._scene.object_remove(self._group, index)

    def __iter__(self):
        return (self[i] for i in range(len(self)))

    def append(self, picture, **values):
        """Adds an object drawing `picture` (a file name), with the given
        values (count=..., scale=...) and the defaults for the rest."""
        self._scene.object_add(self._group, picture)
        added = self[len(self) - 1]
        try:
            for name, value in values.items():
                setattr(added, name, value)
        except Exception:
            del self[len(self) - 1]
            raise
        return added

    def clear(self):
        while len(self):
            del self[0]

    def __repr__(self):
        return f"<{self._group} objects: {[o.picture for o in self]!r}>"


class Scene:
    """A scene: its values, its renders, its settings file. See
    help(horizonmill)."""

    __slots__ = ("_core",)

    def __init__(self, core=None):
        self._core = core if core is not None else _Scene.default()

    @staticmethod
    def load(path, search_dirs=()):
        """Reads the settings file at `path`; pictures found nowhere else
        are looked for in `search_dirs`, in order."""
        return Scene(_Scene.load(path, list(search_dirs)))

    @staticmethod
    def default():
        """The scene the window starts with."""
        return Scene(_Scene.default())

    def save(self, path):
        """Writes the scene's settings file to `path`."""
        self._core.save(path)

    @property
    def path(self):
        """The settings file the scene was read from or saved to; None."""
        return self._core.path

    def __getattr__(self, name):
        if name in ("sky", "sun", "stars", "ceiling", "ground"):
            return _Section(self._core, name)
        if name in ("far", "mid", "near"):
            return ObjectGroup(self._core, name)
        if name in _SCENE_VALUES:
            return self._core.get(name)
        raise AttributeError(f"a scene has no value {name}")

    def __setattr__(self, name, value):
        if name == "_core":
            object.__setattr__(self, name, value)
        elif name in _SCENE_VALUES:
            self._core.set(name, value)
        else:
            raise AttributeError(f"a scene's {name} cannot be set")

    def __dir__(self):
        return sorted(set(object.__dir__(self)) | set(_SCENE_VALUES)
                      | {"sky", "sun", "stars", "ceiling", "ground", "far", "mid", "near"})

    def render(self, width=3072, height=1536, threads=None, progress=None):
        """The panorama, H x W x 3 uint8 (red, green, blue)."""
        return self._core.render(width, height, threads, progress)

    def render_linear(self, width=3072, height=1536, threads=None, progress=None,
                      sun_ratio=DEFAULT_SUN_RATIO):
        """The panorama in linear light, H x W x 3 float32, the sun raised
        to `sun_ratio` times the rest of the picture's light."""
        return self._core.render_linear(width, height, threads, progress, sun_ratio)

    def sun_direction(self, width=3072, height=1536):
        """The sun of a width x height render, as --sun-json writes it."""
        return self._core.sun_direction(width, height)

    def __repr__(self):
        return f"<horizonmill.Scene {self.path or 'default'!s}>"


_SCENE_VALUES = tuple(_core.field_names(""))


def write(image, path, format=None, quality=90):
    """Writes an H x W x 3 picture: uint8 in any format, float32 (linear
    light) as "exr" or "hdr"; the format follows the extension unless
    given ("bmp", "jpeg", "png", "exr", "hdr")."""
    _core.write(image, path, format, quality)


def cube_faces(image, size, convention="gl"):
    """The six faces {"px", "nx", "py", "ny", "pz", "nz"} of a cube map of
    the panorama, size x size each, as the convention loads them."""
    return _core.cube_faces(image, size, convention)


def facing_irradiance(image, direction):
    """The light on a surface facing `direction` from the panorama in linear
    light: sum of luminance x cosine x solid angle over the pixels."""
    return _core.facing_irradiance(image, tuple(direction))
