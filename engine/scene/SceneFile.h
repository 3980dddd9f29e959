// Scene and template files: parsing (safe off the main thread), building
// object hierarchies from them, and deep copies of hierarchies.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/io/ReadWholeFile.h"

namespace Engine {

class SceneObject;
class Transform;
struct ParsedDocument;

namespace SceneFile {

struct Parsed {
  std::string file;  // as named by the caller, for messages
  std::shared_ptr<const ParsedDocument> document;
  std::string error;  // "file:line:column: message" when parsing failed
  bool ok() const { return document != nullptr; }
};

const nlohmann::json& DocumentJson(const Parsed& parsed);

// Thread-safe: reads an asset path (or absolute path) and parses it; `kind`
// sets the size limit and how the file is named when it is too large.
Parsed ReadAndParse(const std::string& assetPath, FileKind kind = FileKind::Scene);
Parsed ParseText(const std::string& file, const std::string& text);

struct BuildResult {
  bool ok = false;
  std::vector<SceneObject*> roots;  // detached; the caller attaches them
  std::vector<std::string> errors;
};

// Main thread. Builds every object of a scene document, detached; on any
// error nothing is left behind and the errors say what and where.
BuildResult BuildScene(const Parsed& parsed);

// Main thread. The template at an asset path, built once and kept as a
// detached asset hierarchy for copying. Null with errors on failure.
SceneObject* LoadTemplate(const std::string& assetPath, std::vector<std::string>& errors);

// A detached deep copy of a hierarchy. References between copied objects
// point to the copies; references to anything else stay as they were.
SceneObject* CopyHierarchy(const SceneObject* original, std::vector<std::string>& errors);

void ClearTemplateCache();

}  // namespace SceneFile
}  // namespace Engine
