#include "SceneFields.h"

#include <pybind11/stl.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

#include "app/Session.h"
#include "codecs/ImageOutput.h"
#include "render/SunDirection.h"
#include "scene/SettingsFile.h"

namespace py = pybind11;

namespace horizonmill::python {
namespace {

// The window's words for a value it refuses.
[[noreturn]] void Refuse(const std::string& where, const std::string& text) {
  throw py::value_error(where + ": " + text);
}

struct Range {
  double min, max;
};

std::string NumberText(double value) { return JsonNumber(value); }

std::string RangeText(const Range& range) {
  return NumberText(range.min) + " to " + NumberText(range.max);
}

// A whole number (a bool is none), within the range.
std::int64_t Whole(py::handle value, const std::string& where, Range range) {
  const auto refuse = [&] { Refuse(where, "Enter a whole number from " + RangeText(range) + "."); };
  if (!py::isinstance<py::int_>(value) || py::isinstance<py::bool_>(value)) refuse();
  const py::int_ number = py::reinterpret_borrow<py::int_>(value);
  if (number < py::int_(static_cast<std::int64_t>(range.min)) ||
      number > py::int_(static_cast<std::int64_t>(range.max)))
    refuse();
  return number.cast<std::int64_t>();
}

constexpr Range kInt32{std::numeric_limits<std::int32_t>::min(),
                       std::numeric_limits<std::int32_t>::max()};
constexpr Range kCount{0, std::numeric_limits<std::int32_t>::max()};
constexpr Range kBar{0, 100};
constexpr Range kSide{1, 65535};
constexpr Range kFraction{0, 1};
constexpr Range kSlope{-10, 10};
constexpr Range kChannel{0, 255};

// A number (int or float, finite), within the range when one is given.
double Real(py::handle value, const std::string& where, std::optional<Range> range = {}) {
  const auto refuse = [&] {
    Refuse(where, range ? "Enter a number from " + RangeText(*range) + "." : "Enter a number.");
  };
  if (py::isinstance<py::bool_>(value) ||
      !(py::isinstance<py::int_>(value) || py::isinstance<py::float_>(value)))
    refuse();
  const double v = value.cast<double>();
  if (!std::isfinite(v) || (range && (v < range->min || v > range->max))) refuse();
  return v;
}

bool Flag(py::handle value, const std::string& where) {
  if (!py::isinstance<py::bool_>(value)) Refuse(where, "Enter True or False.");
  return value.cast<bool>();
}

std::string Text(py::handle value, const std::string& where) {
  if (!py::isinstance<py::str>(value)) Refuse(where, "Enter a file name.");
  return value.cast<std::string>();
}

// `count` numbers from a sequence (a str is none).
std::vector<double> Numbers(py::handle value, const std::string& where, std::size_t count,
                            Range range, const char* what) {
  const auto refuse = [&] {
    Refuse(where, std::string("Enter ") + what + ", each from " + RangeText(range) + ".");
  };
  if (!py::isinstance<py::sequence>(value) || py::isinstance<py::str>(value)) refuse();
  const auto items = py::reinterpret_borrow<py::sequence>(value);
  if (items.size() != count) refuse();
  std::vector<double> numbers;
  for (const py::handle item : items) {
    if (py::isinstance<py::bool_>(item) ||
        !(py::isinstance<py::int_>(item) || py::isinstance<py::float_>(item)))
      refuse();
    const double v = item.cast<double>();
    if (!std::isfinite(v) || v < range.min || v > range.max) refuse();
    numbers.push_back(v);
  }
  return numbers;
}

py::tuple ColourOf(const FloatColour& c) {
  return py::make_tuple(static_cast<double>(c.r), static_cast<double>(c.g),
                        static_cast<double>(c.b));
}
FloatColour FloatColourFrom(py::handle value, const std::string& where, float alpha) {
  const auto rgb = Numbers(value, where, 3, kChannel, "red, green and blue");
  return FloatColour{static_cast<float>(rgb[0]), static_cast<float>(rgb[1]),
                     static_cast<float>(rgb[2]), alpha};
}
py::tuple PackedOf(PackedColour c) { return py::make_tuple(Red(c), Green(c), Blue(c)); }
PackedColour PackedFrom(py::handle value, const std::string& where, PackedColour old) {
  const auto rgb = Numbers(value, where, 3, kChannel, "red, green and blue");
  for (double v : rgb)
    if (v != std::floor(v))
      Refuse(where, "Enter red, green and blue, each a whole number from 0 to 255.");
  return MakePacked(static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                    static_cast<std::uint8_t>(rgb[2]), static_cast<std::uint8_t>(old >> 24));
}

const char* MixtureName(std::uint8_t mode) {
  return mode == MixtureMode::Add ? "add" : mode == MixtureMode::Sub ? "sub" : "norm";
}
std::uint8_t MixtureFrom(py::handle value, const std::string& where) {
  if (py::isinstance<py::str>(value)) {
    const auto name = value.cast<std::string>();
    if (name == "add") return MixtureMode::Add;
    if (name == "sub") return MixtureMode::Sub;
    if (name == "norm") return MixtureMode::Norm;
  }
  Refuse(where, "Enter \"add\", \"sub\" or \"norm\".");
}

double RealOfText(const std::string& text) { return static_cast<double>(ToReal(text)); }

// A stop given as SkyStop (colour, position) or as a pair.
std::pair<py::object, py::object> StopParts(py::handle stop) {
  if (py::hasattr(stop, "colour") && py::hasattr(stop, "position"))
    return {stop.attr("colour"), stop.attr("position")};
  if (py::isinstance<py::sequence>(stop) && !py::isinstance<py::str>(stop)) {
    const auto pair = py::reinterpret_borrow<py::sequence>(stop);
    if (pair.size() == 2) return {pair[0], pair[1]};
  }
  return {py::none(), py::none()};
}

py::list StopsOf(const SkyGradation& sky) {
  py::list stops;
  for (int i = 0; i < sky.Count; ++i)
    stops.append(py::make_tuple(ColourOf(sky.Colors[i]), static_cast<double>(sky.Positions[i])));
  return stops;
}
void SetStops(SkyGradation& sky, py::handle value, const std::string& where) {
  if (!py::isinstance<py::sequence>(value) || py::isinstance<py::str>(value))
    Refuse(where, "Enter a list of up to 16 stops.");
  const auto items = py::reinterpret_borrow<py::sequence>(value);
  if (items.size() > SkyGradation::kCapacity) Refuse(where, "Enter a list of up to 16 stops.");
  SkyGradation changed = sky;
  changed.Count = static_cast<std::int32_t>(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string at = where + "[" + std::to_string(i) + "]";
    const auto [colour, position] = StopParts(items[i]);
    changed.Colors[i] = FloatColourFrom(colour, at + ".colour", 255);
    changed.Positions[i] = Real(position, at + ".position", kFraction);
  }
  sky = changed;
}

struct Field {
  std::string_view name;
  std::function<py::object(const SceneSettings&)> get;
  std::function<void(SceneSettings&, py::handle, const std::string&)> set;
};

// A real held as text (what the user typed), read as the render reads it; a
// scale of 0 becomes 0.001, as the window makes it.
template <typename Access>
Field RealText(std::string_view name, Access access, bool scale = false) {
  return {name, [access](const SceneSettings& s) { return py::cast(RealOfText(access(s))); },
          [access, scale](SceneSettings& s, py::handle v, const std::string& where) {
            const std::string text = NumberText(Real(v, where));
            access(s) = scale ? GuardedScale(text) : text;
          }};
}

const std::vector<Field>& Fields() {
  static const std::vector<Field> fields = {
      {"seed", [](const SceneSettings& s) { return py::cast(ToInteger(s.RandomSeed)); },
       [](SceneSettings& s, py::handle v, const std::string& where) {
         s.RandomSeed = std::to_string(Whole(v, where, kInt32));
       }},
      RealText(
          "air_depth", [](auto& s) -> auto& { return s.AirDepth; }),
      {"size",
       [](const SceneSettings& s) {
         const OutputSize size = OutputSizeOf(s.Output.Resolution);
         return py::object(py::make_tuple(size.width, size.height));
       },
       [](SceneSettings& s, py::handle v, const std::string& where) {
         if (!py::isinstance<py::sequence>(v) || py::len(v) != 2)
           Refuse(where, "Enter a width and a height, each a whole number from 1 to 65535.");
         const auto pair = py::reinterpret_borrow<py::sequence>(v);
         const auto width = Whole(pair[0], where, kSide), height = Whole(pair[1], where, kSide);
         s.Output.Resolution = {std::to_string(width), std::to_string(height)};
       }},
      {"sky.stops", [](const SceneSettings& s) { return py::object(StopsOf(s.Sky)); },
       [](SceneSettings& s, py::handle v, const std::string& where) { SetStops(s.Sky, v, where); }},
      {"sun.position",
       [](const SceneSettings& s) {
         return py::object(py::make_tuple(static_cast<double>(s.Sun.Position.X),
                                          static_cast<double>(s.Sun.Position.Y)));
       },
       [](SceneSettings& s, py::handle v, const std::string& where) {
         const auto xy = Numbers(v, where, 2, kFraction, "x and y");
         s.Sun.Position = {xy[0], xy[1]};
       }},
      {"sun.centre_colour",
       [](const SceneSettings& s) { return py::object(ColourOf(s.Sun.CenterColor)); },
       [](SceneSettings& s, py::handle v, const std::string& where) {
         s.Sun.CenterColor = FloatColourFrom(v, where, s.Sun.CenterColor.a);
       }},
      {"sun.outer_colour",
       [](const SceneSettings& s) { return py::object(ColourOf(s.Sun.OuterColor)); },
       [](SceneSettings& s, py::handle v, const std::string& where) {
         s.Sun.OuterColor = FloatColourFrom(v, where, s.Sun.OuterColor.a);
       }},
      {"sun.slopes",
       [](const SceneSettings& s) {
         const auto& k = s.Sun.Slopes;
         return py::object(py::make_tuple(static_cast<double>(k[0]), static_cast<double>(k[1]),
                                          static_cast<double>(k[2]), static_cast<double>(k[3])));
       },
       [](SceneSettings& s, py::handle v, const std::string& where) {
         const auto k = Numbers(v, where, 4, kSlope, "red, green, blue and opacity");
         for (std::size_t i = 0; i < 4; ++i) s.Sun.Slopes[i] = k[i];
       }},
      {"sun.mixture",
       [](const SceneSettings& s) { return py::object(py::str(MixtureName(s.Sun.MixtureMode))); },
       [](SceneSettings& s, py::handle v, const std::string& where) {
         s.Sun.MixtureMode = MixtureFrom(v, where);
       }},
      {"stars.count",
       [](const SceneSettings& s) { return py::cast(ToInteger(s.Stars.NumberOfStars)); },
       [](SceneSettings& s, py::handle v, const std::string& where) {
         s.Stars.NumberOfStars = std::to_string(Whole(v, where, kCount));
       }},
      RealText(
          "stars.size", [](auto& s) -> auto& { return s.Stars.SizeOfStars; }),
      {"stars.oversampling", [](const SceneSettings& s) { return py::cast(s.Stars.OverSampling); },
       [](SceneSettings& s, py::handle v, const std::string& where) {
         s.Stars.OverSampling = static_cast<std::int32_t>(Whole(v, where, {1, kInt32.max}));
       }},
      {"ceiling.enabled", [](const SceneSettings& s) { return py::cast(s.Ceiling.Enabled); },
       [](SceneSettings& s, py::handle v, const std::string& where) {
         s.Ceiling.Enabled = Flag(v, where);
       }},
      {"ceiling.texture",
       [](const SceneSettings& s) { return py::cast(s.Ceiling.TextureFilename); },
       [](SceneSettings& s, py::handle v, const std::string& where) {
         s.Ceiling.TextureFilename = Text(v, where);
       }},
      RealText(
          "ceiling.scale", [](auto& s) -> auto& { return s.Ceiling.Scale; }, true),
      {"ceiling.mixture",
       [](const SceneSettings& s) {
         return py::object(py::str(MixtureName(s.Ceiling.MixtureMode)));
       },
       [](SceneSettings& s, py::handle v, const std::string& where) {
         s.Ceiling.MixtureMode = MixtureFrom(v, where);
       }},
      {"ceiling.transparent_colour",
       [](const SceneSettings& s) { return py::object(PackedOf(s.Ceiling.OpaqueColor)); },
       [](SceneSettings& s, py::handle v, const std::string& where) {
         s.Ceiling.OpaqueColor = PackedFrom(v, where, s.Ceiling.OpaqueColor);
       }},
      {"ceiling.transparency",
       [](const SceneSettings& s) { return py::cast(s.Ceiling.Transparency); },
       [](SceneSettings& s, py::handle v, const std::string& where) {
         s.Ceiling.Transparency = static_cast<int>(Whole(v, where, kBar));
       }},
      {"ground.enabled", [](const SceneSettings& s) { return py::cast(s.Ground.Enabled); },
       [](SceneSettings& s, py::handle v, const std::string& where) {
         s.Ground.Enabled = Flag(v, where);
       }},
      {"ground.texture", [](const SceneSettings& s) { return py::cast(s.Ground.TextureFilename); },
       [](SceneSettings& s, py::handle v, const std::string& where) {
         s.Ground.TextureFilename = Text(v, where);
       }},
      RealText(
          "ground.scale", [](auto& s) -> auto& { return s.Ground.Scale; }, true),
      {"ground.reflection", [](const SceneSettings& s) { return py::cast(s.Ground.Reflection); },
       [](SceneSettings& s, py::handle v, const std::string& where) {
         s.Ground.Reflection = static_cast<int>(Whole(v, where, kBar));
       }},
      RealText(
          "ground.reflection_warp", [](auto& s) -> auto& { return s.Ground.ReflectionWarp; }),
  };
  return fields;
}

const Field* FindField(std::string_view name) {
  for (const Field& field : Fields())
    if (field.name == name) return &field;
  return nullptr;
}

[[noreturn]] void NoSuchValue(std::string_view name) {
  throw py::attribute_error("the scene has no value " + std::string(name));
}

struct ObjectField {
  std::string_view name;
  std::function<py::object(const ObjectEntry&)> get;
  std::function<void(ObjectEntry&, py::handle, const std::string&)> set;
};

template <typename Member>
ObjectField ObjectReal(std::string_view name, Member member, std::optional<Range> range = {}) {
  return {name, [member](const ObjectEntry& e) { return py::cast(static_cast<double>(member(e))); },
          [member, range](ObjectEntry& e, py::handle v, const std::string& where) {
            member(e) = Real(v, where, range);
          }};
}

const std::vector<ObjectField>& ObjectFields() {
  static const std::vector<ObjectField> fields = {
      {"picture", [](const ObjectEntry& e) { return py::cast(e.Filename); },
       [](ObjectEntry& e, py::handle v, const std::string& where) { e.Filename = Text(v, where); }},
      {"count", [](const ObjectEntry& e) { return py::cast(e.NumberOfObjects); },
       [](ObjectEntry& e, py::handle v, const std::string& where) {
         e.NumberOfObjects = static_cast<std::int32_t>(Whole(v, where, kCount));
       }},
      ObjectReal(
          "scale", [](auto& e) -> auto& { return e.Scale; }),
      {"shading", [](const ObjectEntry& e) { return py::cast(e.Shadeing); },
       [](ObjectEntry& e, py::handle v, const std::string& where) { e.Shadeing = Flag(v, where); }},
      {"position_mode",
       [](const ObjectEntry& e) {
         return py::object(py::str(e.PositionMode == PositionMode::Sky ? "sky" : "ground"));
       },
       [](ObjectEntry& e, py::handle v, const std::string& where) {
         const std::string mode = py::isinstance<py::str>(v) ? v.cast<std::string>() : "";
         if (mode != "ground" && mode != "sky") Refuse(where, "Enter \"ground\" or \"sky\".");
         e.PositionMode = mode == "sky" ? PositionMode::Sky : PositionMode::Ground;
       }},
      {"mixture",
       [](const ObjectEntry& e) { return py::object(py::str(MixtureName(e.MixtureMode))); },
       [](ObjectEntry& e, py::handle v, const std::string& where) {
         e.MixtureMode = MixtureFrom(v, where);
       }},
      ObjectReal(
          "transparency", [](auto& e) -> auto& { return e.Transparency; }, kFraction),
      {"transparent_colour",
       [](const ObjectEntry& e) { return py::object(PackedOf(e.OpaqueColor)); },
       [](ObjectEntry& e, py::handle v, const std::string& where) {
         e.OpaqueColor = PackedFrom(v, where, e.OpaqueColor);
       }},
      {"manual", [](const ObjectEntry& e) { return py::cast(e.Manual); },
       [](ObjectEntry& e, py::handle v, const std::string& where) { e.Manual = Flag(v, where); }},
      ObjectReal(
          "angle", [](auto& e) -> auto& { return e.Placement.Angle; }),
      ObjectReal(
          "height", [](auto& e) -> auto& { return e.Placement.Height; }),
      ObjectReal(
          "distance", [](auto& e) -> auto& { return e.Placement.Distance; }),
  };
  return fields;
}

}  // namespace

std::vector<std::string> FieldNames(std::string_view section) {
  std::vector<std::string> names;
  for (const Field& field : Fields()) {
    const auto dot = field.name.find('.');
    const std::string_view own = dot == std::string_view::npos ? "" : field.name.substr(0, dot);
    if (own == section)
      names.emplace_back(dot == std::string_view::npos ? field.name : field.name.substr(dot + 1));
  }
  return names;
}

py::object GetField(const SceneSettings& scene, std::string_view name) {
  const Field* field = FindField(name);
  if (!field) NoSuchValue(name);
  return field->get(scene);
}

void SetField(SceneSettings& scene, std::string_view name, py::handle value) {
  const Field* field = FindField(name);
  if (!field) NoSuchValue(name);
  // Into a copy first: a value refused half way changes nothing.
  SceneSettings changed = scene;
  field->set(changed, value, std::string(name));
  scene.Swap(changed);
}

std::vector<std::string> ObjectFieldNames() {
  std::vector<std::string> names;
  for (const ObjectField& field : ObjectFields()) names.emplace_back(field.name);
  return names;
}

py::object GetObjectField(const ObjectEntry& entry, std::string_view name) {
  for (const ObjectField& field : ObjectFields())
    if (field.name == name) return field.get(entry);
  throw py::attribute_error("an object has no value " + std::string(name));
}

void SetObjectField(ObjectEntry& entry, std::string_view name, py::handle value,
                    const std::string& where) {
  for (const ObjectField& field : ObjectFields())
    if (field.name == name) return field.set(entry, value, where + "." + std::string(name));
  throw py::attribute_error("an object has no value " + std::string(name));
}

}  // namespace horizonmill::python
