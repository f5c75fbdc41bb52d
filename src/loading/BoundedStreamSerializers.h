#pragma once

/** Puts our own serializers in place of the library's where its object wrappers are not safe on a
    damaged stream:
    - every vector property (a count, then the elements) first checks the count against the bytes
      that remain, because the library reserves the whole count before it reads a single element;
    - the arrays and index lists of meshes are read and written in one piece instead of element by
      element (the bulk of every model file, and the part that decides how fast a model loads; the
      bytes are the library's);
    - osg::Geometry's primitive-set list leaves out the null entries of a damaged list, which the
      library hands to Geometry::setPrimitiveSetList, where they crash;
    - osg::Uniform's number of elements is checked against the bytes that remain before the library
      makes the data array for it, and its elements must be an array of numbers;
    - osgAnimation::RigGeometry's vertex influences are checked against the bytes that remain before
      the library reserves them;
    - what stored numbers make the library build while the stream is read (a shape drawable's
      tessellation from its shape and hints, a height field's grid) is counted, before it is built,
      against the bound of what the stream may make (BuildBound).
    - a number stored in one of the library's enumerations (the enumeration properties, and those in
      the data of a texture's wrap modes and filters, a polygon mode and a particle template) is
      looked at as a number before the library casts it into the object, and one that is none of the
      enumeration's values is refused (UnknownEnumerationError): an enumeration holding it is
      undefined, in the kits' code that switches on it as much as in the scene check.
    The checks apply only while a BoundedInputIterator reads; for every other reader (the library's own
    binary and text readers use the same wrappers) the replacements behave as the originals, apart from
    the null primitive sets, which are left out there too, and the enumerations, which are refused in
    the library's binary reader too (the file reader's process reads ".osgb" files with it). */
struct BuildBudget;

class BoundedStreamSerializers
{
public:
    /** While one lives, what the stored numbers of the stream read on this thread make the library
        build is bounded as the probe's answer for that many bytes is (ModelFileReader::maxAnswerBytes):
        a stream that would build more is refused before it does. */
    class BuildBound
    {
    public:
        explicit BuildBound(unsigned long long streamBytes);
        ~BuildBound();
        BuildBound(const BuildBound&) = delete;
        BuildBound& operator=(const BuildBound&) = delete;

    private:
        BuildBudget* _budget;
        BuildBudget* _previous;
    };

    /** Replaces the serializers of every wrapper registered so far (loading the library's serializer
        plug-ins of every allowed domain first) and of wrappers registered since the last call; cheap
        when nothing is new. */
    static void install();
    /** As install, but loads nothing: for a process whose registry lookup loads a domain's wrappers
        when a stream first names one of its classes, and calls this before it hands them out. */
    static void installLoaded();
};
