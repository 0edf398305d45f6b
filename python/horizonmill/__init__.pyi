# The types of the horizonmill module, for editors and type checkers.
import os
from typing import Callable, Iterable, Iterator, Literal, Optional, Sequence, TypedDict, Union

import numpy as np
import numpy.typing as npt

__version__: str

StrPath = Union[str, os.PathLike[str]]
# Red, green, blue from 0 to 255.
RGB = tuple[float, float, float]
Mixture = Literal["add", "sub", "norm"]
Convention = Literal["gl", "threejs"]
Format = Literal["bmp", "jpeg", "png", "exr", "hdr"]
# progress(stage, percent): the stage that runs ("sky", "sun", "stars",
# "ceiling", "reflection", "ground", "objects", "finishing") and how far it is.
Progress = Callable[[str, int], object]

DEFAULT_SUN_RATIO: float

class Error(Exception):
    """A scene that cannot be read or rendered, or a file that cannot be
    written: the message names the file (and the line)."""

class HorizonmillWarning(UserWarning):
    """What the reading of a scene or a render had to say: a picture found
    nowhere, a line that is no setting...; the message names the file and
    the line."""

class SunJson(TypedDict):
    azimuth: float
    elevation: float
    direction: list[float]
    imageSize: list[int]
    centerPixel: list[int]
    centerColor: list[float]
    outerColor: list[float]
    sunlight: list[int]
    mixtureMode: str
    sunRatio: Optional[float]
    sunScale: Optional[float]

class SkyStop:
    colour: RGB
    position: float  # 0 (top of the panorama) .. 1 (bottom)
    def __init__(self, colour: RGB, position: float) -> None: ...

class Sky:
    stops: Sequence[SkyStop]  # 0 to 16 stops, set as a whole

class Sun:
    position: tuple[float, float]  # the disc's centre, fractions of the width and height
    centre_colour: RGB
    outer_colour: RGB
    slopes: tuple[float, float, float, float]  # red, green, blue, opacity; -10 .. 10
    mixture: Mixture

class Stars:
    count: int
    size: float
    oversampling: int

class Ceiling:
    enabled: bool
    texture: str
    scale: float
    mixture: Mixture
    transparent_colour: RGB
    transparency: int  # 0 (opaque) .. 100

class Ground:
    enabled: bool
    texture: str
    scale: float
    reflection: int  # 0 (no mirror) .. 100
    reflection_warp: float

class SceneObject:
    """An object of a group as it stands in the scene: setting a value
    changes the scene."""
    picture: str
    count: int
    scale: float
    shading: bool
    position_mode: Literal["ground", "sky"]
    mixture: Mixture
    transparency: float  # 0 (opaque) .. 1
    transparent_colour: RGB
    manual: bool
    angle: float
    height: float
    distance: float

class ObjectGroup:
    def __len__(self) -> int: ...
    def __getitem__(self, index: int) -> SceneObject: ...
    def __delitem__(self, index: int) -> None: ...
    def __iter__(self) -> Iterator[SceneObject]: ...
    def append(self, picture: str, **values: object) -> SceneObject: ...
    def clear(self) -> None: ...

class Scene:
    @staticmethod
    def load(path: StrPath, search_dirs: Iterable[StrPath] = ()) -> Scene: ...
    @staticmethod
    def default() -> Scene: ...
    def save(self, path: StrPath) -> None: ...
    @property
    def path(self) -> Optional[str]: ...
    seed: int
    air_depth: float
    size: tuple[int, int]  # the scene's own output size
    @property
    def sky(self) -> Sky: ...
    @property
    def sun(self) -> Sun: ...
    @property
    def stars(self) -> Stars: ...
    @property
    def ceiling(self) -> Ceiling: ...
    @property
    def ground(self) -> Ground: ...
    @property
    def far(self) -> ObjectGroup: ...
    @property
    def mid(self) -> ObjectGroup: ...
    @property
    def near(self) -> ObjectGroup: ...
    def render(
        self,
        width: int = 3072,
        height: int = 1536,
        threads: Optional[int] = None,
        progress: Optional[Progress] = None,
    ) -> npt.NDArray[np.uint8]: ...
    def render_linear(
        self,
        width: int = 3072,
        height: int = 1536,
        threads: Optional[int] = None,
        progress: Optional[Progress] = None,
        sun_ratio: float = 6.0,
    ) -> npt.NDArray[np.float32]: ...
    def sun_direction(self, width: int = 3072, height: int = 1536) -> SunJson: ...

def write(
    image: npt.ArrayLike,
    path: StrPath,
    format: Optional[Format] = None,
    quality: int = 90,
) -> None: ...
def cube_faces(
    image: npt.ArrayLike, size: int, convention: Convention = "gl"
) -> dict[str, npt.NDArray[np.generic]]: ...
def facing_irradiance(image: npt.ArrayLike, direction: Sequence[float]) -> float: ...
