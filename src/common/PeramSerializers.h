#pragma once
// Serializers for the classes that Peram stores in its streams.
//
// They write exactly as the library's own serializers do: the binary stream holds every
// property in order without names, the ASCII stream holds a property (name, then value) only
// where its value differs from the default. They differ in reading: the library's binary
// reader calls every setter, while our files are read by the rule that a setter is called
// only where the stored value differs from the property's default, so that an object
// otherwise keeps the value its prototype's construction gave it. In the ASCII stream a
// property is set whenever it is found.
//
// A failed read (a truncated stream) never reaches a setter: the value read is discarded.
//
// Use the PERAM_ADD_*_SERIALIZER macros inside REGISTER_OBJECT_WRAPPER exactly like the
// library's ADD_*_SERIALIZER macros (MyClass, get##PROP and set##PROP as there).

#include "common/TextDecoding.h"

#include <osg/Matrixd>
#include <osg/Matrixf>
#include <osg/Quat>
#include <osg/Vec2d>
#include <osg/Vec2f>
#include <osg/Vec3d>
#include <osg/Vec3f>
#include <osg/Vec4d>
#include <osg/Vec4f>
#include <osgDB/InputStream>
#include <osgDB/ObjectWrapper>
#include <osgDB/OutputStream>
#include <osgDB/Serializer>

#include <string>

namespace peram
{
namespace detail
{
// The setter is called through a copy of the member pointer: calling through the member
// itself draws a false "may be used uninitialized" from GCC in sanitizer builds.
template <typename C, typename S, typename V> inline void callSetter(C& object, S setter, const V& value)
{
    (object.*setter)(value);
}

// Reads one property by the Peram rule: in the binary stream the value is always there and is
// set only where it differs from the default; in the ASCII stream it is set whenever its name
// was found. `readAscii` reads the value after the name; `adjust` turns a value as stored into
// the value the object takes, before it is compared with the default.
template <typename C, typename S, typename V, typename ReadAscii, typename Adjust>
bool readByDefaultRule(osgDB::InputStream& is, C& object, S setter, const V& defaultValue, const std::string& name,
                       ReadAscii readAscii, Adjust adjust)
{
    // Start from an empty value: the stream's string reader leaves a target untouched when the
    // stored string is empty.
    V value = V();
    if (is.isBinary())
    {
        is >> value;
        if (is.getException()) return false;
        adjust(value);
        if (value != defaultValue) callSetter(object, setter, value);
    }
    else if (is.matchString(name))
    {
        readAscii(value);
        if (is.getException()) return false;
        adjust(value);
        callSetter(object, setter, value);
    }
    return true;
}

template <typename C, typename S, typename V, typename ReadAscii>
bool readByDefaultRule(osgDB::InputStream& is, C& object, S setter, const V& defaultValue, const std::string& name,
                       ReadAscii readAscii)
{
    return readByDefaultRule(is, object, setter, defaultValue, name, readAscii, [](V&) {});
}
} // namespace detail

/** A property passed by value (bool, int, unsigned int, float, double). */
template <typename C, typename P> class PropByValSerializer : public osgDB::PropByValSerializer<C, P>
{
public:
    typedef osgDB::PropByValSerializer<C, P> Base;
    using Base::Base;

    bool read(osgDB::InputStream& is, osg::Object& obj) override
    {
        return detail::readByDefaultRule(is, OBJECT_CAST<C&>(obj), Base::_setter, Base::ParentType::_defaultValue,
                                         Base::ParentType::_name, [&](P& value) {
                                             if (Base::_useHex) is >> std::hex;
                                             is >> value;
                                             if (Base::_useHex) is >> std::dec;
                                         });
    }
};

/** A property passed by constant reference (vectors, quaternions, matrices). */
template <typename C, typename P> class PropByRefSerializer : public osgDB::PropByRefSerializer<C, P>
{
public:
    typedef osgDB::PropByRefSerializer<C, P> Base;
    using Base::Base;

    bool read(osgDB::InputStream& is, osg::Object& obj) override
    {
        return detail::readByDefaultRule(is, OBJECT_CAST<C&>(obj), Base::_setter, Base::ParentType::_defaultValue,
                                         Base::ParentType::_name, [&](P& value) { is >> value; });
    }
};

/** A narrow (UTF-8) string property. Unlike the library's ASCII reader, a stored empty string
    that was found is set: it was written because it differs from the default. A stored string
    that is not UTF-8 comes from a file written on Windows and is read as Windows-1252. */
template <typename C> class StringSerializer : public osgDB::StringSerializer<C>
{
public:
    typedef osgDB::StringSerializer<C> Base;
    using Base::Base;

    bool read(osgDB::InputStream& is, osg::Object& obj) override
    {
        return detail::readByDefaultRule(
            is, OBJECT_CAST<C&>(obj), Base::_setter, Base::ParentType::_defaultValue, Base::ParentType::_name,
            [&](std::string& value) { is.readWrappedString(value); },
            [](std::string& value) { value = textdecoding::toUtf8FromStored(value); });
    }
};

namespace detail
{
/** Marks an enumeration serializer that sets only the values its enumeration names, so that the
    bounded reader, which refuses other values of the library's enumerations, leaves it as it is. */
class KnownValuesOnly
{
public:
    virtual ~KnownValuesOnly() = default;
};
} // namespace detail

/** An enumeration property. A stored number or name that is not one of the enumerators is
    ignored (the object keeps its value) rather than cast into an invalid enumerator. */
template <typename C, typename P, typename B> class EnumSerializer : public osgDB::EnumSerializer<C, P, B>,
                                                                     public detail::KnownValuesOnly
{
public:
    typedef osgDB::EnumSerializer<C, P, B> Base;
    using Base::Base;

    bool read(osgDB::InputStream& is, osg::Object& obj) override
    {
        C& object = OBJECT_CAST<C&>(obj);
        osgDB::IntLookup::Value value = static_cast<osgDB::IntLookup::Value>(Base::ParentType::_defaultValue);
        if (is.isBinary())
        {
            is >> value;
            if (is.getException()) return false;
            if (!isKnown(value)) return true;
            if (static_cast<P>(value) != Base::ParentType::_defaultValue)
                detail::callSetter(object, Base::_setter, static_cast<P>(value));
        }
        else if (is.matchString(Base::ParentType::_name))
        {
            std::string text;
            is >> text;
            if (is.getException()) return false;
            const auto& names = Base::_lookup.getStringToValue();
            const auto found = names.find(text);
            if (found == names.end()) return true;
            detail::callSetter(object, Base::_setter, static_cast<P>(found->second));
        }
        return true;
    }

private:
    bool isKnown(osgDB::IntLookup::Value value) const
    {
        const auto& values = Base::_lookup.getValueToString();
        return values.find(value) != values.end();
    }
};

/** An object property: a flag whether an object follows, then the object. A stored object
    is set only when it was read and has the right type. */
template <typename C, typename P> class ObjectSerializer : public osgDB::ObjectSerializer<C, P>
{
public:
    typedef osgDB::ObjectSerializer<C, P> Base;
    using Base::Base;

    bool read(osgDB::InputStream& is, osg::Object& obj) override
    {
        C& object = OBJECT_CAST<C&>(obj);
        bool hasObject = false;
        if (is.isBinary())
        {
            is >> hasObject;
            if (is.getException()) return false;
            if (!hasObject) return true;
            osg::ref_ptr<P> value = is.readObjectOfType<P>();
            if (is.getException()) return false;
            if (value.valid()) detail::callSetter(object, Base::_setter, value.get());
        }
        else if (is.matchString(Base::_name))
        {
            is >> hasObject;
            if (is.getException()) return false;
            if (!hasObject) return true;
            is >> is.BEGIN_BRACKET;
            osg::ref_ptr<P> value = is.readObjectOfType<P>();
            is >> is.END_BRACKET;
            if (is.getException()) return false;
            if (value.valid()) detail::callSetter(object, Base::_setter, value.get());
        }
        return true;
    }
};

/** A property with its own layout: the library's rule (a flag in the binary stream, the
    name in the ASCII stream, then the reader) already sets only what was written. */
template <typename C> class UserSerializer : public osgDB::UserSerializer<C>
{
public:
    typedef osgDB::UserSerializer<C> Base;
    using Base::Base;

    bool read(osgDB::InputStream& is, osg::Object& obj) override
    {
        C& object = OBJECT_CAST<C&>(obj);
        if (is.isBinary())
        {
            bool ok = false;
            is >> ok;
            if (is.getException()) return false;
            if (!ok) return true;
        }
        else if (!is.matchString(Base::_name))
            return true;
        return (*Base::_reader)(is, object);
    }
};

} // namespace peram

#define PERAM_ADD_VALUE_SERIALIZER_(PROP, TYPE, DEF, RW)                                                               \
    wrapper->addSerializer(                                                                                            \
        new peram::PropByValSerializer<MyClass, TYPE>(#PROP, DEF, &MyClass::get##PROP, &MyClass::set##PROP),           \
        osgDB::BaseSerializer::RW)

#define PERAM_ADD_REF_SERIALIZER_(PROP, TYPE, DEF, RW)                                                                 \
    wrapper->addSerializer(                                                                                            \
        new peram::PropByRefSerializer<MyClass, TYPE>(#PROP, DEF, &MyClass::get##PROP, &MyClass::set##PROP),           \
        osgDB::BaseSerializer::RW)

#define PERAM_ADD_BOOL_SERIALIZER(PROP, DEF) PERAM_ADD_VALUE_SERIALIZER_(PROP, bool, DEF, RW_BOOL)
#define PERAM_ADD_INT_SERIALIZER(PROP, DEF) PERAM_ADD_VALUE_SERIALIZER_(PROP, int, DEF, RW_INT)
#define PERAM_ADD_UINT_SERIALIZER(PROP, DEF) PERAM_ADD_VALUE_SERIALIZER_(PROP, unsigned int, DEF, RW_UINT)
#define PERAM_ADD_FLOAT_SERIALIZER(PROP, DEF) PERAM_ADD_VALUE_SERIALIZER_(PROP, float, DEF, RW_FLOAT)
#define PERAM_ADD_DOUBLE_SERIALIZER(PROP, DEF) PERAM_ADD_VALUE_SERIALIZER_(PROP, double, DEF, RW_DOUBLE)

#define PERAM_ADD_VEC2F_SERIALIZER(PROP, DEF) PERAM_ADD_REF_SERIALIZER_(PROP, osg::Vec2f, DEF, RW_VEC2F)
#define PERAM_ADD_VEC2D_SERIALIZER(PROP, DEF) PERAM_ADD_REF_SERIALIZER_(PROP, osg::Vec2d, DEF, RW_VEC2D)
#define PERAM_ADD_VEC3F_SERIALIZER(PROP, DEF) PERAM_ADD_REF_SERIALIZER_(PROP, osg::Vec3f, DEF, RW_VEC3F)
#define PERAM_ADD_VEC3D_SERIALIZER(PROP, DEF) PERAM_ADD_REF_SERIALIZER_(PROP, osg::Vec3d, DEF, RW_VEC3D)
#define PERAM_ADD_VEC4F_SERIALIZER(PROP, DEF) PERAM_ADD_REF_SERIALIZER_(PROP, osg::Vec4f, DEF, RW_VEC4F)
#define PERAM_ADD_VEC4D_SERIALIZER(PROP, DEF) PERAM_ADD_REF_SERIALIZER_(PROP, osg::Vec4d, DEF, RW_VEC4D)
#define PERAM_ADD_QUAT_SERIALIZER(PROP, DEF) PERAM_ADD_REF_SERIALIZER_(PROP, osg::Quat, DEF, RW_QUAT)
#define PERAM_ADD_MATRIXF_SERIALIZER(PROP, DEF) PERAM_ADD_REF_SERIALIZER_(PROP, osg::Matrixf, DEF, RW_MATRIXF)
#define PERAM_ADD_MATRIXD_SERIALIZER(PROP, DEF) PERAM_ADD_REF_SERIALIZER_(PROP, osg::Matrixd, DEF, RW_MATRIXD)

#define PERAM_ADD_STRING_SERIALIZER(PROP, DEF)                                                                         \
    wrapper->addSerializer(new peram::StringSerializer<MyClass>(#PROP, DEF, &MyClass::get##PROP, &MyClass::set##PROP), \
                           osgDB::BaseSerializer::RW_STRING)

#define PERAM_ADD_OBJECT_SERIALIZER(PROP, TYPE, DEF)                                                                   \
    wrapper->addSerializer(                                                                                            \
        new peram::ObjectSerializer<MyClass, TYPE>(#PROP, DEF, &MyClass::get##PROP, &MyClass::set##PROP),              \
        osgDB::BaseSerializer::RW_OBJECT)

/** Needs the static functions check##PROP, read##PROP and write##PROP, as the library's. */
#define PERAM_ADD_USER_SERIALIZER(PROP)                                                                                \
    wrapper->addSerializer(new peram::UserSerializer<MyClass>(#PROP, &check##PROP, &read##PROP, &write##PROP),         \
                           osgDB::BaseSerializer::RW_USER)

/** Enumerations: PERAM_BEGIN_ENUM_SERIALIZER(PROP, DEF), then the library's ADD_ENUM_VALUE(VALUE)
    for each enumerator and its END_ENUM_SERIALIZER(). The getter returns MyClass::PROP. */
#define PERAM_BEGIN_ENUM_SERIALIZER(PROP, DEF)                                                                         \
    {                                                                                                                  \
        typedef peram::EnumSerializer<MyClass, MyClass::PROP, void> MySerializer;                                      \
        osg::ref_ptr<MySerializer> serializer =                                                                        \
            new MySerializer(#PROP, MyClass::DEF, &MyClass::get##PROP, &MyClass::set##PROP)

/** An enumeration whose type is named apart from the property (TYPE), as the library's
    BEGIN_ENUM_SERIALIZER2. */
#define PERAM_BEGIN_ENUM_SERIALIZER2(PROP, TYPE, DEF)                                                                  \
    {                                                                                                                  \
        typedef peram::EnumSerializer<MyClass, TYPE, void> MySerializer;                                               \
        osg::ref_ptr<MySerializer> serializer =                                                                        \
            new MySerializer(#PROP, MyClass::DEF, &MyClass::get##PROP, &MyClass::set##PROP)
