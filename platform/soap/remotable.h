#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/variant.h"
#include "platform/soap/scalar_values.h"
#include "platform/soap/type_info.h"

namespace soap {

// Common base of every published property; the property's kind (from its FieldInfo) tells the
// serializer which concrete field type it is.
class FieldBase {
  protected:
    FieldBase() = default;
    ~FieldBase() = default;
};

using FieldList = std::vector<FieldBase*>;

// Base of every data-contract class. A contract owns everything it holds: destroying it frees
// its nested objects and arrays, recursively, and nothing else.
class Remotable {
  public:
    Remotable() = default;
    virtual ~Remotable();
    Remotable(const Remotable&) = delete;
    Remotable& operator=(const Remotable&) = delete;

    virtual const ClassInfo& classInfo() const = 0;

    // The published properties in wire order, the base class's before the class's own.
    FieldList publishedFields();
    // The same into `out`, replacing what it held and reusing its storage.
    void publishedFields(FieldList& out);

  protected:
    virtual void collectFields(FieldList& out);
};

// A scalar property: text, number, Boolean, decimal, date-time or variant. Assigning any value,
// even "", 0 or false, marks it assigned; an optional property is written only when assigned.
template <class T>
class Value : public FieldBase {
  public:
    Value() = default;
    Value& operator=(T value) {
        set(std::move(value));
        return *this;
    }
    void set(T value) {
        value_ = std::move(value);
        assigned_ = true;
    }
    const T& value() const { return value_; }
    bool assigned() const { return assigned_; }
    void clear() {
        value_ = T{};
        assigned_ = false;
    }

  private:
    T value_{};
    bool assigned_ = false;
};

// The untyped part of an enumeration property: the value's position in the declaration.
class EnumField : public FieldBase {
  public:
    const int& index() const { return index_; }
    void setIndex(int index) {
        index_ = index;
        assigned_ = true;
    }
    bool assigned() const { return assigned_; }
    void clear() {
        index_ = 0;
        assigned_ = false;
    }

  private:
    int index_ = 0;
    bool assigned_ = false;
};

template <class E>
class Enum : public EnumField {
  public:
    Enum& operator=(E value) {
        setIndex(static_cast<int>(value));
        return *this;
    }
    E value() const { return static_cast<E>(index()); }
};

// The untyped part of an object property: owns at most one object.
class ObjectField : public FieldBase {
  public:
    Remotable* object() const { return object_.get(); }
    void reset(std::unique_ptr<Remotable> object) { object_ = std::move(object); }
    std::unique_ptr<Remotable> releaseObject() { return std::move(object_); }
    bool assigned() const { return object_ != nullptr; }
    void clear() { object_.reset(); }

  private:
    std::unique_ptr<Remotable> object_;
};

// An object property; assigned while it holds an object.
template <class T>
class Object : public ObjectField {
  public:
    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    Object& operator=(std::unique_ptr<T> object) {
        reset(std::move(object));
        return *this;
    }
    // Replaces the held object by a new default one and returns it.
    T& create() {
        auto object = std::make_unique<T>();
        T& result = *object;
        reset(std::move(object));
        return result;
    }
    std::unique_ptr<T> release() {
        return std::unique_ptr<T>(static_cast<T*>(releaseObject().release()));
    }
};

// Arrays are assigned once anything is stored in them (an empty array that was assigned is
// written as an empty element).
class ArrayField : public FieldBase {
  public:
    bool assigned() const { return assigned_; }
    void markAssigned() { assigned_ = true; }

  protected:
    void unassign() { assigned_ = false; }

  private:
    bool assigned_ = false;
};

class ObjectArrayField : public ArrayField {
  public:
    const std::vector<std::unique_ptr<Remotable>>& objects() const { return items_; }
    void append(std::unique_ptr<Remotable> item) {
        items_.push_back(std::move(item));
        markAssigned();
    }
    std::size_t size() const { return items_.size(); }
    void clear() {
        items_.clear();
        unassign();
    }

  private:
    std::vector<std::unique_ptr<Remotable>> items_;
};

// An array of objects; an item may be null (written as a nil item).
template <class T>
class ObjectArray : public ObjectArrayField {
  public:
    T* operator[](std::size_t i) const { return static_cast<T*>(objects()[i].get()); }
    T& add() {
        auto item = std::make_unique<T>();
        T& result = *item;
        append(std::move(item));
        return result;
    }
    void add(std::unique_ptr<T> item) { append(std::move(item)); }
};

class EnumArrayField : public ArrayField {
  public:
    const std::vector<int>& indexes() const { return items_; }
    void appendIndex(int index) {
        items_.push_back(index);
        markAssigned();
    }
    std::size_t size() const { return items_.size(); }
    void clear() {
        items_.clear();
        unassign();
    }

  private:
    std::vector<int> items_;
};

template <class E>
class EnumArray : public EnumArrayField {
  public:
    E operator[](std::size_t i) const { return static_cast<E>(indexes()[i]); }
    void add(E value) { appendIndex(static_cast<int>(value)); }
};

// An array of scalars (texts, integers, variants). An item may be nil, which is not the same as
// an empty text: a nil item holds the type's default value and isNil tells it apart.
template <class T>
class ScalarArray : public ArrayField {
  public:
    const std::vector<T>& items() const { return items_; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    std::size_t size() const { return items_.size(); }
    bool isNil(std::size_t i) const { return i < nil_.size() && nil_[i]; }
    void add(T item) {
        items_.push_back(std::move(item));
        if (!nil_.empty())
            nil_.push_back(false);
        markAssigned();
    }
    void addNil() {
        items_.emplace_back();
        nil_.resize(items_.size(), false);  // marks kept only once an array has a nil item
        nil_.back() = true;
        markAssigned();
    }
    ScalarArray& operator=(std::vector<T> items) {
        items_ = std::move(items);
        nil_.clear();
        markAssigned();
        return *this;
    }
    void clear() {
        items_.clear();
        nil_.clear();
        unassign();
    }

  private:
    std::vector<T> items_;
    std::vector<bool> nil_;
};

// An XML fragment kept as text (the schema and data of a returned data set).
struct XmlFragment {
    std::string xml;
    friend bool operator==(const XmlFragment&, const XmlFragment&) = default;
};

}  // namespace soap
