// Registering a type with its settings: include this header to register a
// type; include Serialize.h only to read or write JSON yourself. A setting is
// bound to a value codec made elsewhere, so no registration pulls in the
// JSON library or compiles a reader of its own.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

// The values of an enumeration, by name: files may spell them by name or by
// number, and any other number is refused. The values of a flags enumeration
// also combine.
void RegisterEnumNames(std::type_index type, std::vector<std::pair<std::string, int>> names,
                       bool flags = false);
const std::vector<std::pair<std::string, int>>* EnumNames(std::type_index type);
template <class E>
void RegisterEnumNames(std::vector<std::pair<std::string, int>> names) {
  RegisterEnumNames(std::type_index(typeid(E)), std::move(names));
}
template <class E>
void RegisterEnumFlags(std::vector<std::pair<std::string, int>> names) {
  RegisterEnumNames(std::type_index(typeid(E)), std::move(names), true);
}

// How one kind of value is read and written (defined in Serialize.h).
class ValueCodec;
using ValueCodecPtr = std::shared_ptr<const ValueCodec>;

// The codec of a value type with a reader of its own: numbers, text, vectors,
// colours, assets. Made where the readers are, so that only one file compiles them.
template <class M>
ValueCodecPtr ValueCodecOf();

// What a list of any element type needs done to it, without naming the type.
struct ListOps {
  void* (*create)(std::size_t count);
  void (*destroy)(void* list);
  std::size_t (*size)(const void* list);
  void* (*at)(void* list, std::size_t index);
  void (*moveInto)(void* list, void* from);
};
// What a reference of any target type needs, without naming the type.
struct RefOps {
  const std::type_info* target;
  bool (*accepts)(Object* object);
  bool (*assign)(void* ref, Object* object);  // false when `object` is of another type
  void (*reset)(void* ref);
  Object* (*get)(const void* ref);
};

// The open families, read through the registry's knowledge of the type.
ValueCodecPtr EnumCodec(std::type_index type, std::size_t size, bool isSigned);
ValueCodecPtr StructCodec(std::type_index type);
ValueCodecPtr RefCodec(const RefOps& ops);
ValueCodecPtr ListCodec(ValueCodecPtr element, const ListOps& ops);
ValueCodecPtr ArrayCodec(ValueCodecPtr element, std::size_t count, void* (*at)(void*, std::size_t));

// Gives `field` its label, reader and writer. `locate` finds the value in an object.
void BindField(FieldInfo& field, ValueCodecPtr codec, std::function<void*(void*)> locate);
// As BindField, for a setting behind accessors: `readThrough` hands a fresh
// value to `fill` and stores it when filled; `writeThrough` shows the current one.
void BindProperty(
    FieldInfo& field, ValueCodecPtr codec,
    std::function<bool(void*, const std::function<bool(void*)>& fill)> readThrough,
    std::function<void(const void*, const std::function<void(const void*)>& use)> writeThrough);
// Refuses numbers outside `range` before the value is stored.
void BindRange(FieldInfo& field, NumberRange range);

// The value types whose readers live in Serialize.cpp.
template <class M>
inline constexpr bool kOwnReader =
    std::is_arithmetic_v<M> || std::is_same_v<M, std::string> || std::is_same_v<M, Vec2> ||
    std::is_same_v<M, Vec3> || std::is_same_v<M, Vec4> || std::is_same_v<M, Vec2Int> ||
    std::is_same_v<M, Vec3Int> || std::is_same_v<M, Quat> || std::is_same_v<M, Color> ||
    std::is_same_v<M, Rect>;

// The codec of a setting type. Any other class type is a registered settings
// struct; a type with a reader elsewhere (a render asset) needs its own case here.
template <class M, class = void>
struct Codec {
  static ValueCodecPtr Get() { return StructCodec(std::type_index(typeid(M))); }
};
template <class M>
struct Codec<M, std::enable_if_t<kOwnReader<M>>> {
  static ValueCodecPtr Get() { return ValueCodecOf<M>(); }
};
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static ValueCodecPtr Get() {
    return EnumCodec(std::type_index(typeid(E)), sizeof(E),
                     std::is_signed_v<std::underlying_type_t<E>>);
  }
};
template <class A>
struct Codec<std::shared_ptr<A>> {
  static ValueCodecPtr Get() { return ValueCodecOf<std::shared_ptr<A>>(); }
};
template <class T>
struct Codec<std::vector<T>> {
  static ValueCodecPtr Get() {
    using L = std::vector<T>;
    static const ListOps ops{
        [](std::size_t n) -> void* { return new L(n); }, [](void* l) { delete static_cast<L*>(l); },
        [](const void* l) { return static_cast<const L*>(l)->size(); },
        [](void* l, std::size_t i) -> void* { return &(*static_cast<L*>(l))[i]; },
        [](void* l, void* from) { *static_cast<L*>(l) = std::move(*static_cast<L*>(from)); }};
    return ListCodec(Codec<T>::Get(), ops);
  }
};
template <class T, std::size_t N>
struct Codec<std::array<T, N>> {
  static ValueCodecPtr Get() {
    return ArrayCodec(Codec<T>::Get(), N, [](void* a, std::size_t i) -> void* {
      return &(*static_cast<std::array<T, N>*>(a))[i];
    });
  }
};
template <class T>
struct Codec<Ref<T>> {
  static ValueCodecPtr Get() {
    static const RefOps ops{&typeid(T), [](Object* o) { return dynamic_cast<T*>(o) != nullptr; },
                            [](void* r, Object* o) {
                              T* typed = o ? dynamic_cast<T*>(o) : nullptr;
                              if (typed) *static_cast<Ref<T>*>(r) = typed;
                              return typed != nullptr;
                            },
                            [](void* r) { static_cast<Ref<T>*>(r)->Reset(); },
                            [](const void* r) -> Object* {
                              T* p = static_cast<const Ref<T>*>(r)->Get();
                              if constexpr (std::is_base_of_v<Object, T>)
                                return p;
                              else
                                return dynamic_cast<Object*>(p);
                            }};
    return RefCodec(ops);
  }
};

// What a setting holds, for the registry: the enumeration of a setting or of
// its list's elements, and whether it is made of plain numbers.
template <class M>
struct FieldKind {
  static std::optional<std::type_index> Enum() {
    if constexpr (std::is_enum_v<M>) return std::type_index(typeid(M));
    return std::nullopt;
  }
  static constexpr bool kNumber = std::is_arithmetic_v<M> && !std::is_same_v<M, bool>;
};
template <class M>
struct FieldKind<std::vector<M>> : FieldKind<M> {};
template <class M, std::size_t N>
struct FieldKind<std::array<M, N>> : FieldKind<M> {};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    info_.base = std::type_index(typeid(B));
    return *this;
  }

  template <class C, class M>
  TypeBuilder& Field(const char* name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    FieldInfo f = Describe<M>(name);
    BindField(f, Codec<M>::Get(),
              [member](void* target) -> void* { return &(static_cast<T*>(target)->*member); });
    info_.ownFields.push_back(std::move(f));
    return *this;
  }

  // A setting read and written through accessors (for private state).
  template <class M>
  TypeBuilder& Property(const char* name, std::function<M(const T&)> get,
                        std::function<void(T&, const M&)> set) {
    FieldInfo f = Describe<M>(name);
    BindProperty(
        f, Codec<M>::Get(),
        [set](void* target, const std::function<bool(void*)>& fill) {
          M value{};
          if (!fill(&value)) return false;
          set(*static_cast<T*>(target), value);
          return true;
        },
        [get](const void* target, const std::function<void(const void*)>& use) {
          const M value = get(*static_cast<const T*>(target));
          use(&value);
        });
    info_.ownFields.push_back(std::move(f));
    return *this;
  }

  // Bounds the number setting registered just before (each number of a
  // list), where a value outside would break what uses it.
  TypeBuilder& Min(double min) { return Limit(NumberRange{min, std::nullopt}); }
  TypeBuilder& Range(double min, double max) { return Limit(NumberRange{min, max}); }

  TypeBuilder& Order(int executionOrder) {
    SetExecutionOrder(std::type_index(typeid(T)), executionOrder);
    return *this;
  }

 private:
  template <class M>
  static FieldInfo Describe(const char* name) {
    FieldInfo f;
    f.name = name;
    f.enumType = FieldKind<M>::Enum();
    f.isNumber = FieldKind<M>::kNumber;
    return f;
  }

  TypeBuilder& Limit(NumberRange range) {
    assert(!info_.ownFields.empty() && info_.ownFields.back().isNumber &&
           "Min and Range follow the Field of a number setting");
    BindRange(info_.ownFields.back(), range);
    return *this;
  }

  TypeInfo& info_;
};

class DataAsset;

template <class T>
struct TypeRegistrar {
  TypeRegistrar(const char* name, void (*describe)(TypeBuilder<T>&)) {
    TypeInfo info;
    info.name = name;
    info.type = std::type_index(typeid(T));
    if constexpr (std::is_base_of_v<Object, T>) {
      info.isComponent = std::is_base_of_v<Component, T>;
      if constexpr (std::is_base_of_v<Component, T>) FrameMessages::Register<T>();
      info.isDataAsset = std::is_base_of_v<DataAsset, T>;
      if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.create = [] { return std::unique_ptr<Object>(new T()); };
    } else {
      info.isStruct = true;
    }
    TypeBuilder<T> builder(info);
    describe(builder);
    TypeRegistry::Add(std::move(info));
  }
};

#define ENGINE_REGISTRY_CONCAT2(a, b) a##b
#define ENGINE_REGISTRY_CONCAT(a, b) ENGINE_REGISTRY_CONCAT2(a, b)

// Registers a type under a file name. Follow with the body that describes it:
//   ENGINE_REGISTER_TYPE(StarController, "StarController") {
//     t.Field("walkSpeed", &StarController::walkSpeed);
//   }
#define ENGINE_REGISTER_TYPE(Type, Name) ENGINE_REGISTER_TYPE_AS(Type, Name, __COUNTER__)
// The id keeps two registrations apart even when several source files are
// compiled as one (unity builds), where line numbers can repeat.
#define ENGINE_REGISTER_TYPE_AS(Type, Name, id)                                            \
  static void ENGINE_REGISTRY_CONCAT(EngineDescribe_, id)(::Engine::TypeBuilder<Type>&);   \
  static const ::Engine::TypeRegistrar<Type> ENGINE_REGISTRY_CONCAT(engineRegistrar_, id){ \
      Name, &ENGINE_REGISTRY_CONCAT(EngineDescribe_, id)};                                 \
  static void ENGINE_REGISTRY_CONCAT(EngineDescribe_,                                      \
                                     id)([[maybe_unused]] ::Engine::TypeBuilder<Type> & t)

}  // namespace Engine
