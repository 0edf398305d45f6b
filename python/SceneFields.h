// The scene's values as Python sees them: each by a dotted name ("seed",
// "sun.position", "stars.count", ...) in Python's own types and units, read
// from the document and set into it with the limits of the window's inputs.
// A value the window would refuse raises ValueError with the window's message
// after the name ("stars.count: Enter a whole number.").
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <string_view>
#include <vector>

#include "scene/SceneSettings.h"

namespace horizonmill::python {

// The names of a section ("" for the scene's own values, "sky", "sun",
// "stars", "ceiling", "ground"), without the section.
std::vector<std::string> FieldNames(std::string_view section);

// The value of a dotted name; AttributeError for a name the scene has not.
pybind11::object GetField(const SceneSettings& scene, std::string_view name);
// Sets it; ValueError (nothing changed) for a value the window would refuse,
// AttributeError for an unknown name.
void SetField(SceneSettings& scene, std::string_view name, pybind11::handle value);

// The same for a value of an object entry ("picture", "count", ...); `where`
// names the entry in messages ("far[2]").
std::vector<std::string> ObjectFieldNames();
pybind11::object GetObjectField(const ObjectEntry& entry, std::string_view name);
void SetObjectField(ObjectEntry& entry, std::string_view name, pybind11::handle value,
                    const std::string& where);

}  // namespace horizonmill::python
