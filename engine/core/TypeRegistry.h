// Every component, data-asset and settings-struct type registers itself once
// with its name, base and settings; loaders and Instantiate go through here.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace Engine {

class Object;
struct ReadContext;
struct WriteContext;

// The numbers a setting allows beyond what its C++ type holds, stated at
// registration where a value outside breaks what uses it.
struct NumberRange {
  std::optional<double> min;
  std::optional<double> max;

  bool Contains(double value) const;
  std::string Describe() const;  // "1 or more", "0 to 1", "at most 5"
};

struct FieldInfo {
  std::string name;
  std::string typeLabel;  // "number", "list of Vec3", ... for messages
  // The enumeration the setting (or each element of its list) holds.
  std::optional<std::type_index> enumType;
  bool isNumber = false;  // a number or a list of numbers: a range may apply
  std::optional<NumberRange> range;
  // Reads into the field of `target`; on failure adds a message to the context.
  std::function<bool(const nlohmann::json&, void* target, ReadContext&)> read;
  std::function<nlohmann::json(const void* target, WriteContext&)> write;
};

struct TypeInfo {
  std::string name;
  std::type_index type = std::type_index(typeid(void));
  std::optional<std::type_index> base;
  std::function<std::unique_ptr<Object>()> create;  // empty for abstract types and structs
  bool isComponent = false;
  bool isDataAsset = false;
  bool isStruct = false;
  std::vector<FieldInfo> ownFields;

  const TypeInfo* Base() const;
  // Own fields and inherited ones, base first.
  std::vector<const FieldInfo*> AllFields() const;
  const FieldInfo* FindField(std::string_view fieldName) const;
  bool IsA(std::type_index other) const;
};

class TypeRegistry {
 public:
  static void Add(TypeInfo info);
  static const TypeInfo* Find(const std::string& name);
  static const TypeInfo* Find(std::type_index type);
  static std::vector<const TypeInfo*> All();
  // The registered name nearest to `name`, for "did you mean" hints.
  static std::string Nearest(const std::string& name, const std::vector<std::string>& candidates);
};

}  // namespace Engine
