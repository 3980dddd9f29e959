/*
 * Supplies the codecs that read and write a field through an untyped pointer, and ties them to the
 * fields of a registered type. Plain values use the Serial templates, compiled here once;
 * enumerations, structs, references, lists and arrays use classes that get what they need to know
 * about the type at run time, as a size, a type index or a set of operations. List and array
 * codecs wrap an element codec, so they can be nested. BindField or BindProperty then builds the
 * field's read and write functions around a codec, and BindRange can wrap that read function
 * afterwards.
 */
#include "engine/scene/TypeRegistration.h"

#include <cstdint>
#include <cstring>

#include "engine/scene/Serialize.h"

namespace Engine {

// The one place the readers of the plain value types are compiled.
template ValueCodecPtr ValueCodecOf<bool>();
// char, signed char and unsigned char are three distinct types, and long differs from long long
// even where both have the same size, so each needs its own line. They are read as whole numbers,
// not as text.
template ValueCodecPtr ValueCodecOf<char>();
template ValueCodecPtr ValueCodecOf<signed char>();
template ValueCodecPtr ValueCodecOf<unsigned char>();
template ValueCodecPtr ValueCodecOf<short>();
template ValueCodecPtr ValueCodecOf<unsigned short>();
template ValueCodecPtr ValueCodecOf<int>();
template ValueCodecPtr ValueCodecOf<unsigned>();
template ValueCodecPtr ValueCodecOf<long>();
template ValueCodecPtr ValueCodecOf<unsigned long>();
template ValueCodecPtr ValueCodecOf<long long>();
template ValueCodecPtr ValueCodecOf<unsigned long long>();
template ValueCodecPtr ValueCodecOf<float>();
template ValueCodecPtr ValueCodecOf<double>();
template ValueCodecPtr ValueCodecOf<long double>();
// These types have their own Serial specialisations, so reading them involves no lookup in the
// type registry.
template ValueCodecPtr ValueCodecOf<std::string>();
template ValueCodecPtr ValueCodecOf<Vec2>();
template ValueCodecPtr ValueCodecOf<Vec3>();
template ValueCodecPtr ValueCodecOf<Vec4>();
template ValueCodecPtr ValueCodecOf<Vec2Int>();
template ValueCodecPtr ValueCodecOf<Vec3Int>();
template ValueCodecPtr ValueCodecOf<Quat>();
template ValueCodecPtr ValueCodecOf<Color>();
template ValueCodecPtr ValueCodecOf<Rect>();

namespace {

// An enumeration's value, stored in its underlying type as a cast would.
template <class I>
void StoreAs(void* value, int v) {
  const I x = static_cast<I>(v);
  std::memcpy(value, &x, sizeof x);
}
template <class I>
long long LoadAs(const void* value) {
  I x;
  std::memcpy(&x, value, sizeof x);
  // Widening keeps the sign: a byte of 0xFF gives -1 as int8_t and 255 as uint8_t.
  return static_cast<long long>(x);
}

// Does the work of Serial<E> without being a template: the size and signedness stand in for the
// underlying type, so one class serves all enumerations.
class EnumValueCodec final : public ValueCodec {
 public:
  EnumValueCodec(std::type_index type, std::size_t size, bool isSigned)
      : type_(type), size_(size), signed_(isSigned) {}
  std::string Label() const override { return "enumeration value"; }
  bool Read(const Json& j, void* value, ReadContext& ctx) const override {
    // Decoded into a local first, so a refused value leaves the field as it was.
    int v = 0;
    if (!ReadEnumValue(j, type_, v, ctx)) return false;
    // The width has to match the real enumeration: a wider store would overwrite the members next
    // to it. Any size other than 1, 2 or 4 is treated as 8 bytes.
    switch (size_) {
      case 1: signed_ ? StoreAs<std::int8_t>(value, v) : StoreAs<std::uint8_t>(value, v); break;
      case 2: signed_ ? StoreAs<std::int16_t>(value, v) : StoreAs<std::uint16_t>(value, v); break;
      case 4: signed_ ? StoreAs<std::int32_t>(value, v) : StoreAs<std::uint32_t>(value, v); break;
      default: signed_ ? StoreAs<std::int64_t>(value, v) : StoreAs<std::uint64_t>(value, v); break;
    }
    return true;
  }
  Json Write(const void* value, WriteContext&) const override {
    switch (size_) {
      case 1: return signed_ ? LoadAs<std::int8_t>(value) : LoadAs<std::uint8_t>(value);
      case 2: return signed_ ? LoadAs<std::int16_t>(value) : LoadAs<std::uint16_t>(value);
      case 4: return signed_ ? LoadAs<std::int32_t>(value) : LoadAs<std::uint32_t>(value);
      default: return signed_ ? LoadAs<std::int64_t>(value) : LoadAs<std::uint64_t>(value);
    }
  }

 private:
  std::type_index type_;
  std::size_t size_;
  bool signed_;
};

// Looked up when read, so a struct may register after the types that hold it.
class StructValueCodec final : public ValueCodec {
 public:
  explicit StructValueCodec(std::type_index type) : type_(type) {}
  std::string Label() const override { return "settings struct"; }
  bool Read(const Json& j, void* value, ReadContext& ctx) const override {
    // The result is not kept, so each read sees the registry as it is at that moment.
    const TypeInfo* info = TypeRegistry::Find(type_);
    if (!info) {
      ctx.Error("a setting of an unregistered type cannot be read");
      return false;
    }
    return ReadStruct(j, value, *info, ctx);
  }
  Json Write(const void* value, WriteContext& ctx) const override {
    const TypeInfo* info = TypeRegistry::Find(type_);
    // A struct that is still unregistered when written comes out as null.
    return info ? WriteStruct(value, *info, ctx) : Json();
  }

 private:
  std::type_index type_;
};

// Same steps as Serial<Ref<T>>, with the typed parts replaced by the operations in RefOps. Null
// resets the reference at once; an object is queued for later.
class RefValueCodec final : public ValueCodec {
 public:
  explicit RefValueCodec(const RefOps& ops) : ops_(ops) {}
  std::string Label() const override { return "reference"; }
  bool Read(const Json& j, void* value, ReadContext& ctx) const override {
    if (j.is_null()) {
      ops_.reset(value);
      return true;
    }
    if (!j.is_object()) {
      ctx.Error("expects a reference like {\"ref\": \"Path/To/Object\"}, not " +
                std::string(JsonKind(j)));
      return false;
    }
    // Left empty when no component is named, which lets ResolveRefTarget take the first one that
    // `accepts` approves.
    const std::string component = j.contains("component") && j["component"].is_string()
                                      ? j["component"].get<std::string>()
                                      : std::string();
    ctx.pending.push_back(PendingRef{
        j, ctx.where, [slot = value, ops = ops_, component](Object* target, std::string& err) {
          if (!target) {
            ops.reset(slot);
            return true;
          }
          // The operations were copied into the closure, so it does not depend on this codec still
          // existing. `slot` is a bare address, though, and must stay valid until the call.
          Object* found = ResolveRefTarget(target, *ops.target, component, ops.accepts);
          // `found` may be null here; a false result from `assign` is what produces the error.
          if (!ops.assign(slot, found)) {
            err = "the referenced object has no " +
                  (component.empty() ? std::string("component of the expected type") : component);
            return false;
          }
          return true;
        }});
    return true;
  }
  Json Write(const void* value, WriteContext& ctx) const override {
    Object* o = ops_.get(value);
    if (!o) return nullptr;
    // Recorded under the same id that goes into the JSON, so a later step can get from the id to
    // the object.
    ctx.referenced[o->GetInstanceID()] = o;
    return Json{{"$id", o->GetInstanceID()}};
  }

 private:
  RefOps ops_;
};

class ListValueCodec final : public ValueCodec {
 public:
  ListValueCodec(ValueCodecPtr element, const ListOps& ops)
      : element_(std::move(element)), ops_(ops) {}
  std::string Label() const override { return "list of " + element_->Label(); }
  bool Read(const Json& j, void* value, ReadContext& ctx) const override {
    if (!j.is_array()) {
      ctx.Error("expects a list, not " + std::string(JsonKind(j)));
      return false;
    }
    // A separate list with one element per JSON entry. The deleter frees it on every way out,
    // including after its contents were moved into the field.
    const std::unique_ptr<void, void (*)(void*)> out(ops_.create(j.size()), ops_.destroy);
    const std::string where = ctx.where;
    // Everything queued after this point belongs to this list and is dropped if an element fails.
    const std::size_t pendingBefore = ctx.pending.size();
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
      ctx.where = where + "[" + std::to_string(i) + "]";
      // Read stands before `&& ok`, so the elements after a bad one are still read and their
      // errors reported.
      ok = element_->Read(j[i], ops_.at(out.get(), i), ctx) && ok;
    }
    ctx.where = where;
    if (!ok) {
      // Those references point into `out`, which is about to go.
      ctx.pending.resize(pendingBefore);
      return false;
    }
    // References into the list were recorded against `out`; move keeps the buffer.
    ops_.moveInto(value, out.get());
    return true;
  }
  Json Write(const void* value, WriteContext& ctx) const override {
    Json a = Json::array();
    // `at` takes a non-const pointer for reading as well as writing; nothing is changed through it
    // here.
    void* list = const_cast<void*>(value);
    for (std::size_t i = 0, n = ops_.size(value); i < n; ++i)
      a.push_back(element_->Write(ops_.at(list, i), ctx));
    return a;
  }

 private:
  ValueCodecPtr element_;
  ListOps ops_;
};

// The count is fixed by the type, so a list that is shorter or longer is refused before anything
// is stored. Elements are then read in place, and a failure can leave some of them changed.
class ArrayValueCodec final : public ValueCodec {
 public:
  // `at` maps the array's address and an index to the address of that element.
  ArrayValueCodec(ValueCodecPtr element, std::size_t count, void* (*at)(void*, std::size_t))
      : element_(std::move(element)), count_(count), at_(at) {}
  std::string Label() const override {
    return "list of " + std::to_string(count_) + " " + element_->Label();
  }
  bool Read(const Json& j, void* value, ReadContext& ctx) const override {
    if (!j.is_array() || j.size() != count_) {
      ctx.Error("expects a list of " + std::to_string(count_) + " values");
      return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < count_; ++i) ok = element_->Read(j[i], at_(value, i), ctx) && ok;
    return ok;
  }
  Json Write(const void* value, WriteContext& ctx) const override {
    Json a = Json::array();
    for (std::size_t i = 0; i < count_; ++i)
      a.push_back(element_->Write(at_(const_cast<void*>(value), i), ctx));
    return a;
  }

 private:
  ValueCodecPtr element_;
  std::size_t count_;
  void* (*at_)(void*, std::size_t);
};

}  // namespace

// This and the next four functions are how other source files obtain the codecs, whose classes are
// local to this one.
ValueCodecPtr EnumCodec(std::type_index type, std::size_t size, bool isSigned) {
  return std::make_shared<EnumValueCodec>(type, size, isSigned);
}
ValueCodecPtr StructCodec(std::type_index type) { return std::make_shared<StructValueCodec>(type); }
ValueCodecPtr RefCodec(const RefOps& ops) { return std::make_shared<RefValueCodec>(ops); }
// The element codec may itself be a list: around a float codec, two levels give the label "list of
// list of number".
ValueCodecPtr ListCodec(ValueCodecPtr element, const ListOps& ops) {
  return std::make_shared<ListValueCodec>(std::move(element), ops);
}
ValueCodecPtr ArrayCodec(ValueCodecPtr element, std::size_t count,
                         void* (*at)(void*, std::size_t)) {
  return std::make_shared<ArrayValueCodec>(std::move(element), count, at);
}

// `locate` turns the address of an object into the address of the field inside it. Both closures
// hold their own copy of it and share the codec, so they stay usable after this call returns.
void BindField(FieldInfo& field, ValueCodecPtr codec, std::function<void*(void*)> locate) {
  field.typeLabel = codec->Label();
  field.read = [codec, locate](const Json& j, void* target, ReadContext& ctx) {
    // The codec works on the field itself, so a queued reference points at its final place.
    return codec->Read(j, locate(target), ctx);
  };
  field.write = [codec, locate](const void* target, WriteContext& ctx) {
    return codec->Write(locate(const_cast<void*>(target)), ctx);
  };
}

// For settings reached through accessor functions, where there is no field address to hand out.
// `readThrough` supplies a value for `fill` to decode into and learns from its result whether that
// worked; `writeThrough` passes the current value to `use`.
void BindProperty(
    FieldInfo& field, ValueCodecPtr codec,
    std::function<bool(void*, const std::function<bool(void*)>& fill)> readThrough,
    std::function<void(const void*, const std::function<void(const void*)>& use)> writeThrough) {
  field.typeLabel = codec->Label();
  field.read = [codec, readThrough](const Json& j, void* target, ReadContext& ctx) {
    return readThrough(target, [&](void* value) {
      const std::size_t pendingBefore = ctx.pending.size();
      const bool ok = codec->Read(j, value, ctx);
      // A queued reference would hold the address of `value`, which is lent only for this
      // callback. Such entries are removed and the read fails, even if the codec succeeded. A null
      // reference queues nothing and passes.
      if (ctx.pending.size() != pendingBefore) {
        ctx.pending.resize(pendingBefore);
        ctx.Error("references cannot be set through an accessor");
        return false;
      }
      return ok;
    });
  };
  field.write = [codec, writeThrough](const void* target, WriteContext& ctx) {
    // Stays null if `writeThrough` does not call back.
    Json out;
    writeThrough(target, [&](const void* value) { out = codec->Write(value, ctx); });
    return out;
  };
}

// Call this after BindField or BindProperty: it wraps the reader already in place, and binding
// again later would replace the wrapper and lose the check. Calling it twice applies both ranges,
// while `field.range` shows the last.
void BindRange(FieldInfo& field, NumberRange range) {
  field.range = range;
  // Checked before the value is stored, so that a setter never sees it.
  field.read = [read = std::move(field.read), range](const Json& j, void* target,
                                                     ReadContext& ctx) {
    // With a range of 0 to 10, a 12 from a file is refused here and the wrapped reader does not
    // run. A text passes CheckRange, so its error comes from that reader. Copies skip the check.
    if (ctx.checkRanges && !CheckRange(j, range, ctx)) return false;
    return read(j, target, ctx);
  };
}

}  // namespace Engine
