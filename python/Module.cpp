// The extension module _horizonmill, which the package horizonmill wraps: a
// scene held in a session of its own, its values (SceneFields.h), its renders
// into numpy arrays, and the encoders and samplers of the command-line
// renderer over arrays. A render runs with the interpreter's lock released;
// between its steps the rendering thread takes the lock back briefly to report
// progress and to let Ctrl-C (a KeyboardInterrupt) stop it.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SceneFields.h"
#include "Version.h"
#include "app/Session.h"
#include "codecs/CubeMapExport.h"
#include "codecs/HdrLight.h"
#include "codecs/ImageFormat.h"
#include "codecs/ImageOutput.h"
#include "codecs/OutputTarget.h"
#include "platform/AtomicFile.h"
#include "platform/FileError.h"
#include "render/CubeLayout.h"
#include "render/PanoramaDirection.h"
#include "render/Pipeline.h"
#include "render/SunDirection.h"
#include "render/SunWeights.h"
#include "render/WorkCrew.h"

namespace py = pybind11;

namespace horizonmill::python {
namespace {

// horizonmill.Error and horizonmill.HorizonmillWarning.
PyObject* errorType = nullptr;
PyObject* warningType = nullptr;

[[noreturn]] void RaiseError(const std::string& message) {
  PyErr_SetString(errorType, message.c_str());
  throw py::error_already_set();
}

void Warn(const std::string& message) {
  // The one warned is the caller of the package's function that called here
  // (stack level 1 is that function's frame in __init__.py).
  if (PyErr_WarnEx(warningType, message.c_str(), 2) < 0) throw py::error_already_set();
}

std::string PathOf(py::handle path) {
  return py::module_::import("os").attr("fspath")(path).cast<std::string>();
}

// A side of a picture: 1 .. 65535, and the picture within the image limits.
int Side(py::handle value, const char* name) {
  if (!py::isinstance<py::int_>(value) || py::isinstance<py::bool_>(value) ||
      value.cast<py::int_>() < py::int_(1) || value.cast<py::int_>() > py::int_(65535))
    throw py::value_error(std::string(name) + ": Enter a whole number from 1 to 65535.");
  return value.cast<int>();
}

// MemoryError naming the size and why it cannot be had.
[[noreturn]] void RaiseOutOfMemory(int width, int height) {
  const std::string message = std::string(EnglishText(MessageCode::MemoryExhausted)) + " (" +
                              OutputSizeProblem({width, height}) + ")";
  PyErr_SetString(PyExc_MemoryError, message.c_str());
  throw py::error_already_set();
}

void CheckLimits(int width, int height) {
  if (!WorkBitmap::FitsLimits(width, height)) RaiseOutOfMemory(width, height);
}

int ThreadsOf(py::handle threads) {
  if (threads.is_none()) return DefaultRenderThreads();
  if (!py::isinstance<py::int_>(threads) || py::isinstance<py::bool_>(threads) ||
      threads.cast<py::int_>() < py::int_(1) ||
      threads.cast<py::int_>() > py::int_(kMaxRenderThreads))
    throw py::value_error("threads: Enter a whole number from 1 to " +
                          std::to_string(kMaxRenderThreads) + ".");
  return threads.cast<int>();
}

const char* StageName(RenderStage stage) {
  switch (stage) {
    case RenderStage::Sky:
      return "sky";
    case RenderStage::Sun:
      return "sun";
    case RenderStage::Stars:
      return "stars";
    case RenderStage::Ceiling:
      return "ceiling";
    case RenderStage::Reflection:
      return "reflection";
    case RenderStage::Ground:
      return "ground";
    case RenderStage::Objects:
      return "objects";
    case RenderStage::Finishing:
      return "finishing";
    case RenderStage::Aborted:
      break;
  }
  return "aborted";
}

// The render's reports, heard on the thread that renders without the lock:
// the lock is taken back to call the progress callback when the stage or the
// percentage changes, and at least every few milliseconds to look for Ctrl-C.
// What either raises stops the render and is raised again after it.
class PythonPort : public RenderPort {
 public:
  // `progress` (None: nothing to call) is the caller's, who keeps it while
  // the render runs.
  explicit PythonPort(const py::object& progress)
      : progress_(progress.is_none() ? nullptr : progress.ptr()) {}
  // With the lock held, as the render's caller holds it again by then.
  ~PythonPort() override {
    Py_XDECREF(type_);
    Py_XDECREF(value_);
    Py_XDECREF(trace_);
  }
  PythonPort(const PythonPort&) = delete;
  PythonPort& operator=(const PythonPort&) = delete;

  void StageStarted(RenderStage stage, const Message&) override {
    if (stage == RenderStage::Aborted) return;
    stage_ = stage;
    Poll(0);
  }
  void Progress(int percent) override { Poll(percent); }
  void Finished(bool aborted) override {
    if (aborted) return;
    stage_ = RenderStage::Finishing;
    Poll(100);
  }
  bool StopRequested() override { return failed_; }
  void Report(const Diagnostic& diagnostic) override { reports_.push_back(diagnostic); }
  bool WantsPreview() const override { return false; }

  const std::vector<Diagnostic>& Reports() const { return reports_; }
  // Raises what a callback or Ctrl-C raised during the render (with the lock).
  void RaiseFailure() {
    if (!failed_) return;
    failed_ = false;
    PyErr_Restore(type_, value_, trace_);
    type_ = value_ = trace_ = nullptr;
    throw py::error_already_set();
  }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kSignalInterval{5};

  void Poll(int percent) {
    if (failed_) return;
    const bool changed =
        progress_ != nullptr && (stage_ != shownStage_ || percent != shownPercent_);
    const auto now = Clock::now();
    if (!changed && now - lastLook_ < kSignalInterval) return;
    lastLook_ = now;
    py::gil_scoped_acquire gil;
    if (PyErr_CheckSignals() == 0 && changed) {
      shownStage_ = stage_;
      shownPercent_ = percent;
      PyObject* result = PyObject_CallFunction(progress_, "si", StageName(stage_), percent);
      Py_XDECREF(result);
    }
    if (PyErr_Occurred()) {
      PyErr_Fetch(&type_, &value_, &trace_);
      failed_ = true;
    }
  }

  PyObject* progress_;
  RenderStage stage_ = RenderStage::Sky;
  std::optional<RenderStage> shownStage_;
  int shownPercent_ = -1;
  Clock::time_point lastLook_{};
  bool failed_ = false;
  PyObject *type_ = nullptr, *value_ = nullptr, *trace_ = nullptr;
  std::vector<Diagnostic> reports_;
};

// A scene: the document in a session of its own, whose picture cache keeps
// the pictures decoded for the next render.
class SceneCore {
 public:
  static std::unique_ptr<SceneCore> Default() { return std::make_unique<SceneCore>(); }

  static std::unique_ptr<SceneCore> Load(py::handle path, const py::iterable& searchDirs) {
    auto core = Default();
    for (const py::handle dir : searchDirs) core->session_.AddSearchFolder(PathOf(dir));
    const std::string file = PathOf(path);
    OpenResult opened;
    try {
      opened = core->session_.Open(file);
    } catch (const FileError& e) {
      RaiseError(e.what());
    }
    if (opened.status == ReadStatus::OutOfMemory)
      RaiseError(file + ": reading stopped because memory ran out");
    for (const Diagnostic& d : opened.diagnostics) Warn(FormatDiagnostic(d));
    return core;
  }

  void Save(py::handle path) {
    try {
      session_.SaveAs(PathOf(path));
    } catch (const FileError& e) {
      RaiseError(e.what());
    }
  }

  std::optional<std::string> Path() const {
    if (!session_.HasFile()) return std::nullopt;
    return session_.SettingsFilename();
  }
  SceneSettings& Document() { return session_.Scene(); }

  // The scene's file name for messages about it.
  std::string Name() const { return Path().value_or(""); }

  // The document prepared: a picture that cannot be decoded or is refused
  // for memory stops it (Error); what else the preparation says is warned of.
  std::shared_ptr<const PreparedScene> Prepare() {
    const Preparation preparation = session_.Prepare();
    const std::string scene = Name().empty() ? std::string("the scene") : Name();
    for (const Diagnostic& d : preparation.diagnostics) {
      PictureKind kind = PictureKind::Object;
      IsAboutPicture(d, &kind);
      if (d.code == DiagnosticCode::UnreadablePicture)
        RaiseError(d.text + " (a picture named by " + scene + ")");
      if (d.code == DiagnosticCode::PictureRefused)
        RaiseError(d.text + " (the " + std::string(PictureKindName(kind)) + "), named by " + scene);
      Warn(FormatDiagnostic(d, Name()));
    }
    return preparation.scene;
  }

  // The full-size picture, `weights` keeping the sun layer's weights when given.
  WorkBitmap Render(int width, int height, int threads, const py::object& progress,
                    SunWeights* weights) {
    const auto prepared = Prepare();
    RenderContext context;
    context.Threads = threads;
    PythonPort port(progress);
    context.Port = &port;
    context.SunWeightsOut = weights;
    WorkBitmap output, preview(kPreviewWidth, kPreviewHeight);
    const OutputResolution resolution{std::to_string(width), std::to_string(height)};
    bool drawn = false;
    {
      const py::gil_scoped_release unlocked;
      drawn = RenderFullSize(context, *prepared, resolution, output, preview);
    }
    if (!drawn) RaiseOutOfMemory(width, height);
    port.RaiseFailure();
    if (context.AbortRequested) RaiseError("the render was stopped");
    for (const Diagnostic& d : port.Reports()) Warn(FormatDiagnostic(d, Name()));
    return output;
  }

 private:
  Session session_;
};

py::array_t<std::uint8_t> RgbArray(const WorkBitmap& picture) {
  const int w = picture.Width(), h = picture.Height();
  py::array_t<std::uint8_t> array({h, w, 3});
  std::uint8_t* out = array.mutable_data();
  for (int y = 0; y < h; ++y) {
    const BgrPixel* row = picture.Row(y);
    std::uint8_t* o = out + static_cast<std::size_t>(y) * w * 3;
    for (int x = 0; x < w; ++x) {
      o[3 * x] = row[x].r;
      o[3 * x + 1] = row[x].g;
      o[3 * x + 2] = row[x].b;
    }
  }
  return array;
}

// Rows of a float picture filled on the crew, without the lock.
constexpr int kRowsPerBlock = 16;
template <typename FillRow>
void FillRows(int height, int threads, FillRow fill) {
  const py::gil_scoped_release unlocked;
  auto body = [&](int, std::int64_t first, std::int64_t last) {
    for (auto y = first; y < last; ++y) fill(static_cast<int>(y));
  };
  WorkCrew(threads).Run(height, kRowsPerBlock, body);
}

py::array_t<std::uint8_t> Render(SceneCore& scene, py::handle width, py::handle height,
                                 py::handle threads, const py::object& progress) {
  const int w = Side(width, "width"), h = Side(height, "height");
  CheckLimits(w, h);
  return RgbArray(scene.Render(w, h, ThreadsOf(threads), progress, nullptr));
}

// The sun ratio as --sun-ratio takes it: 0 .. 1000.
double SunRatioOf(py::handle ratio) {
  const bool number = (py::isinstance<py::int_>(ratio) || py::isinstance<py::float_>(ratio)) &&
                      !py::isinstance<py::bool_>(ratio);
  const double r = number ? ratio.cast<double>() : -1;
  if (!(r >= 0 && r <= 1000)) throw py::value_error("sun_ratio: Enter a number from 0 to 1000.");
  return r;
}

py::array_t<float> RenderLinear(SceneCore& scene, py::handle width, py::handle height,
                                py::handle threads, const py::object& progress,
                                py::handle sunRatio) {
  const int w = Side(width, "width"), h = Side(height, "height");
  const double ratio = SunRatioOf(sunRatio);
  const int t = ThreadsOf(threads);
  CheckLimits(w, h);
  SunWeights weights;
  if (!weights.Reset(w, h)) RaiseOutOfMemory(w, h);
  const WorkBitmap picture = scene.Render(w, h, t, progress, &weights);
  const SceneSettings& document = scene.Document();
  const SunLight light =
      ComputeSunLight(picture, weights, document.Sun, ratio, document.Ground.Enabled);
  const SunGlow glow = light.Glow();
  py::array_t<float> array({h, w, 3});
  float* out = array.mutable_data();
  FillRows(h, t,
           [&](int y) { LinearRow(picture, glow, y, out + static_cast<std::size_t>(y) * w * 3); });
  return array;
}

py::object SunDirectionOf(SceneCore& scene, py::handle width, py::handle height) {
  const int w = Side(width, "width"), h = Side(height, "height");
  const std::string json = SunJson(DescribeSun(scene.Document().Sun, w, h));
  return py::module_::import("json").attr("loads")(json);
}

// An H x W x 3 picture: eight-bit RGB, or floats in linear light.
struct ArrayPicture {
  py::array_t<std::uint8_t, py::array::c_style | py::array::forcecast> bytes;
  py::array_t<float, py::array::c_style | py::array::forcecast> floats;
  int width = 0, height = 0;
  bool linear() const { return floats.ptr() != nullptr && floats.size() > 0; }
};

ArrayPicture PictureOf(py::handle image) {
  const py::array array = py::array::ensure(image);
  if (!array) throw py::type_error("image: an array of H x W x 3 values");
  if (array.ndim() != 3 || array.shape(2) != 3 || array.shape(0) < 1 || array.shape(1) < 1)
    throw py::value_error("image: an array of H x W x 3 values (red, green, blue)");
  if (array.shape(0) > 65535 || array.shape(1) > 65535)
    throw py::value_error("image: a side of at most 65535 pixels");
  ArrayPicture picture;
  picture.height = static_cast<int>(array.shape(0));
  picture.width = static_cast<int>(array.shape(1));
  const char kind = array.dtype().kind();
  if (array.dtype().is(py::dtype::of<std::uint8_t>()))
    picture.bytes = py::array_t<std::uint8_t, py::array::c_style | py::array::forcecast>(array);
  else if (kind == 'f')
    picture.floats = py::array_t<float, py::array::c_style | py::array::forcecast>(array);
  else
    throw py::type_error("image: uint8 (eight-bit RGB) or float (linear light) values");
  return picture;
}

WorkBitmap BitmapOf(const ArrayPicture& picture) {
  CheckLimits(picture.width, picture.height);
  WorkBitmap bitmap;
  if (!bitmap.Resize(picture.width, picture.height)) throw std::bad_alloc();
  const std::uint8_t* in = picture.bytes.data();
  for (int y = 0; y < picture.height; ++y) {
    BgrPixel* row = bitmap.Row(y);
    const std::uint8_t* i = in + static_cast<std::size_t>(y) * picture.width * 3;
    for (int x = 0; x < picture.width; ++x) row[x] = BgrPixel{i[3 * x + 2], i[3 * x + 1], i[3 * x]};
  }
  return bitmap;
}

std::optional<ImageFormat> FormatNamed(const std::string& name) {
  if (name == "bmp") return ImageFormat::Bmp;
  if (name == "jpeg" || name == "jpg") return ImageFormat::Jpeg;
  if (name == "png") return ImageFormat::Png;
  if (name == "exr") return ImageFormat::Exr;
  if (name == "hdr") return ImageFormat::Hdr;
  return std::nullopt;
}

void Write(py::handle image, py::handle path, py::handle format, py::handle quality) {
  const ArrayPicture picture = PictureOf(image);
  const std::string file = PathOf(path);
  std::optional<ImageFormat> chosen;
  if (format.is_none()) {
    chosen = ImageFormatOf(file);
    if (!HasImageExtension(file)) {
      const std::string ext = LowerCaseExtension(file);
      Warn(file + ": " +
           (ext.empty() ? std::string("the name has no extension")
                        : "the extension \"" + ext + "\" names no picture format") +
           "; the image is written as JPEG (.png, .bmp, .jpg, .jpeg, .exr and .hdr choose the "
           "format)");
    }
  } else if (py::isinstance<py::str>(format)) {
    chosen = FormatNamed(format.cast<std::string>());
  }
  if (!chosen)
    throw py::value_error("format: Enter \"bmp\", \"jpeg\", \"png\", \"exr\" or \"hdr\".");
  if (!py::isinstance<py::int_>(quality) || py::isinstance<py::bool_>(quality) ||
      quality.cast<py::int_>() < py::int_(0) || quality.cast<py::int_>() > py::int_(100))
    throw py::value_error("quality: Enter a whole number from 0 to 100.");
  if (picture.linear() && !IsHdrFormat(*chosen))
    throw py::value_error(std::string("image: a picture in linear light (floats) is written as "
                                      "OpenEXR or Radiance HDR, not as ") +
                          ImageFormatName(*chosen));
  if (const auto refused =
          CheckOutputTarget(file, OutputOrigin::Named, {picture.width, picture.height}, chosen))
    RaiseError(*refused);
  EncodeOptions options;
  options.quality = quality.cast<int>();
  options.metadata = ImageMetadata::Panorama;
  try {
    if (picture.linear()) {
      const float* in = picture.floats.data();
      const std::size_t rowFloats = static_cast<std::size_t>(picture.width) * 3;
      const LinearPicture linear{picture.width, picture.height, [&](int y, float* rgb) {
                                   std::memcpy(rgb, in + y * rowFloats, rowFloats * sizeof(float));
                                 }};
      const py::gil_scoped_release unlocked;
      WriteFileAtomically(file,
                          [&](ByteSink& out) { EncodeLinearImage(linear, *chosen, options, out); });
    } else {
      const WorkBitmap bitmap = BitmapOf(picture);
      const py::gil_scoped_release unlocked;
      SaveImage(bitmap, file, *chosen, options);
    }
  } catch (const FileError& e) {
    RaiseError(e.what());
  }
}

// The bilinear sample of a float panorama at a panorama point, as the HDR
// cube faces sample the picture in linear light (columns wrap, rows are held).
void SampleFloats(const float* in, int w, int h, float x, float y, float* rgb) {
  rgb[0] = rgb[1] = rgb[2] = 0;
  if (!(std::abs(x) < 1e7f && std::abs(y) < 1e7f)) return;
  const float fx = std::floor(x), fy = std::floor(y);
  const float tx = x - fx, ty = y - fy;
  int x0 = static_cast<int>(fx) % w;
  if (x0 < 0) x0 += w;
  const int x1 = x0 + 1 == w ? 0 : x0 + 1;
  const int y0 = std::clamp(static_cast<int>(fy), 0, h - 1);
  const int y1 = std::clamp(static_cast<int>(fy) + 1, 0, h - 1);
  auto add = [&](int px, int py, float weight) {
    if (weight == 0) return;
    const float* p = in + (static_cast<std::size_t>(py) * w + px) * 3;
    for (int c = 0; c < 3; ++c) rgb[c] += weight * p[c];
  };
  add(x0, y0, (1 - tx) * (1 - ty));
  add(x1, y0, tx * (1 - ty));
  add(x0, y1, (1 - tx) * ty);
  add(x1, y1, tx * ty);
}

py::dict CubeFaces(py::handle image, py::handle size, const std::string& convention) {
  const ArrayPicture picture = PictureOf(image);
  const int n = Side(size, "size");
  const auto named = CubeConventionNamed(convention);
  if (!named) throw py::value_error("convention: Enter \"gl\" or \"threejs\".");
  CheckLimits(n, n);
  const int threads = DefaultRenderThreads();
  py::dict faces;
  std::optional<WorkBitmap> panorama;
  if (!picture.linear()) panorama = BitmapOf(picture);
  for (const CubeFace face : kCubeFaces) {
    auto direction = [&](int x, int y) {
      return std::optional<Direction>(ConventionFaceDirection(*named, face, x, y, n));
    };
    const std::string name(CubeFaceName(face));
    if (panorama) {
      WorkBitmap target;
      if (!target.Resize(n, n)) throw std::bad_alloc();
      {
        const py::gil_scoped_release unlocked;
        auto body = [&](int, std::int64_t first, std::int64_t last) {
          SampleDirections(*panorama, target, static_cast<int>(first), static_cast<int>(last),
                           direction);
        };
        WorkCrew(threads).Run(n, kRowsPerBlock, body);
      }
      faces[name.c_str()] = RgbArray(target);
      continue;
    }
    py::array_t<float> out({n, n, 3});
    float* o = out.mutable_data();
    const float* in = picture.floats.data();
    const PanoramaProjection project(picture.width, picture.height);
    FillRows(n, threads, [&](int y) {
      for (int x = 0; x < n; ++x) {
        const Direction d = *direction(x, y);
        const PanoramaPoint p =
            project(static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.z));
        SampleFloats(in, picture.width, picture.height, p.x, p.y,
                     o + (static_cast<std::size_t>(y) * n + x) * 3);
      }
    });
    faces[name.c_str()] = out;
  }
  return faces;
}

double FacingIrradianceOf(py::handle image, const std::array<double, 3>& toward) {
  const ArrayPicture picture = PictureOf(image);
  const Direction n = Normalized({toward[0], toward[1], toward[2]});
  if (!(n.x * n.x + n.y * n.y + n.z * n.z > 0.5))
    throw py::value_error("direction: Enter three numbers, not all 0.");
  const int w = picture.width, h = picture.height;
  std::vector<double> rows(h);
  const std::uint8_t* bytes = picture.linear() ? nullptr : picture.bytes.data();
  const float* floats = picture.linear() ? picture.floats.data() : nullptr;
  FillRows(h, DefaultRenderThreads(), [&](int y) {
    double sum = 0;
    for (int x = 0; x < w; ++x) {
      const Direction d = PixelDirection(x, y, w, h);
      const double facing = n.x * d.x + n.y * d.y + n.z * d.z;
      if (facing <= 0) continue;
      const std::size_t at = (static_cast<std::size_t>(y) * w + x) * 3;
      const double luminance =
          floats ? Luminance(floats[at], floats[at + 1], floats[at + 2])
                 : Luminance(SrgbByteToLinear(bytes[at]), SrgbByteToLinear(bytes[at + 1]),
                             SrgbByteToLinear(bytes[at + 2]));
      sum += luminance * facing;
    }
    rows[y] = sum * PixelSolidAngle(y, w, h);
  });
  double total = 0;
  for (double r : rows) total += r;
  return total;
}

// The objects of a group by index, counted as Python counts.
ObjectEntry& EntryAt(ObjectGroup& group, py::ssize_t index, const std::string& where) {
  const auto size = static_cast<py::ssize_t>(group.Size());
  if (index < 0) index += size;
  if (index < 0 || index >= size) throw py::index_error(where + ": no such object");
  auto it = group.begin();
  std::advance(it, index);
  return *it;
}

ObjectGroup& GroupNamed(SceneSettings& scene, const std::string& name) {
  if (name == "far") return scene.Far;
  if (name == "mid") return scene.Mid;
  if (name == "near") return scene.Near;
  throw py::attribute_error("the scene has no object group " + name);
}

}  // namespace
}  // namespace horizonmill::python

PYBIND11_MODULE(_horizonmill, m) {
  using namespace horizonmill;
  using namespace horizonmill::python;
  m.doc() = "The core of the horizonmill package (see help(horizonmill)).";
  m.attr("__version__") = kVersion;
  m.attr("DEFAULT_SUN_RATIO") = kDefaultSunRatio;
  errorType = PyErr_NewExceptionWithDoc(
      "horizonmill.Error",
      "A scene that cannot be read or rendered, or a file that cannot be written; the message "
      "names the file (and the line).",
      nullptr, nullptr);
  warningType = PyErr_NewExceptionWithDoc(
      "horizonmill.HorizonmillWarning",
      "What the reading or the render of a scene had to say (a picture found nowhere, a line that "
      "is no setting...); the message names the file and the line.",
      PyExc_UserWarning, nullptr);
  m.add_object("Error", py::handle(errorType));
  m.add_object("HorizonmillWarning", py::handle(warningType));
  // pybind11's translators take the exception by value.
  // NOLINTNEXTLINE(performance-unnecessary-value-param)
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const std::bad_alloc&) {
      PyErr_SetString(PyExc_MemoryError,
                      "memory ran out, or the picture is beyond the image limits");
    } catch (const FileError& e) {
      PyErr_SetString(errorType, e.what());
    }
  });

  py::class_<SceneCore>(m, "_Scene")
      .def_static("default", &SceneCore::Default)
      .def_static("load", &SceneCore::Load, py::arg("path"), py::arg("search_dirs"))
      .def("save", &SceneCore::Save, py::arg("path"))
      .def_property_readonly("path", &SceneCore::Path)
      .def("get",
           [](SceneCore& s, const std::string& name) { return GetField(s.Document(), name); })
      .def("set", [](SceneCore& s, const std::string& name,
                     py::handle value) { SetField(s.Document(), name, value); })
      .def("object_count",
           [](SceneCore& s, const std::string& group) {
             return GroupNamed(s.Document(), group).Size();
           })
      .def("object_get",
           [](SceneCore& s, const std::string& group, py::ssize_t index, const std::string& name) {
             return GetObjectField(EntryAt(GroupNamed(s.Document(), group), index, group), name);
           })
      .def("object_set",
           [](SceneCore& s, const std::string& group, py::ssize_t index, const std::string& name,
              py::handle value) {
             const std::string where = group + "[" + std::to_string(index) + "]";
             ObjectEntry& entry = EntryAt(GroupNamed(s.Document(), group), index, where);
             ObjectEntry changed = entry;  // a value refused changes nothing
             SetObjectField(changed, name, value, where);
             entry = changed;
           })
      .def("object_add",
           [](SceneCore& s, const std::string& group, const std::string& picture) {
             auto entry = NewObjectEntry();
             if (!entry) throw std::bad_alloc();
             entry->Filename = picture;
             GroupNamed(s.Document(), group).Append(std::move(entry));
           })
      .def("object_remove",
           [](SceneCore& s, const std::string& group, py::ssize_t index) {
             ObjectGroup& g = GroupNamed(s.Document(), group);
             g.Remove(&EntryAt(g, index, group));
           })
      .def("render", &Render, py::arg("width"), py::arg("height"), py::arg("threads"),
           py::arg("progress"))
      .def("render_linear", &RenderLinear, py::arg("width"), py::arg("height"), py::arg("threads"),
           py::arg("progress"), py::arg("sun_ratio"))
      .def("sun_direction", &SunDirectionOf, py::arg("width"), py::arg("height"));

  m.def("field_names", &FieldNames);
  m.def("object_field_names", &ObjectFieldNames);
  m.def("write", &Write, py::arg("image"), py::arg("path"), py::arg("format"), py::arg("quality"));
  m.def("cube_faces", &CubeFaces, py::arg("image"), py::arg("size"), py::arg("convention"));
  m.def("facing_irradiance", &FacingIrradianceOf, py::arg("image"), py::arg("direction"));
}
