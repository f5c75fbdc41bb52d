// Stored form of the embedded resources: one list with its resources and their labels, in the
// model file (binary) and in resource files (ASCII).

#include "common/PeramSerializers.h"
#include "loading/BoundedInputIterator.h"
#include "resources/EResourcesList.h"
#include "resources/EResourcesNode.h"

#include <osgDB/InputStream>
#include <osgDB/ObjectWrapper>
#include <osgDB/OutputStream>

#include <cstddef>

namespace eresourceslist_wrapper
{
static bool checkEResources(const EResourcesList& list) { return !list.resources.empty(); }

static bool writeEResources(osgDB::OutputStream& os, const EResourcesList& list)
{
    os << static_cast<unsigned int>(list.resources.size()) << os.BEGIN_BRACKET << std::endl;
    for (std::size_t i = 0; i < list.resources.size(); ++i)
    {
        os.writeObject(list.resources[i].get());
        os.writeObject(i < list.labels.size() ? list.labels[i].get() : nullptr);
    }
    os << os.END_BRACKET << std::endl;
    return true;
}

// The count comes from the file: it bounds the loop and nothing else. In the binary stream the end
// of the list's block ends the list too, so a count far beyond what the file holds ends where the
// entries end, with every entry the file holds. An entry that does not read back as a resource
// followed by a label is damage: the list is refused rather than handed on short.
static bool readEResources(osgDB::InputStream& is, EResourcesList& list)
{
    list.resources.clear();
    list.labels.clear();
    unsigned int count = 0;
    is >> count;
    if (is.getException()) return false;

    // In the bounded reader the block size that the opening mark carries tells where the entries
    // end (8 bytes, of which a size below 4 GiB fills the first 4 when the file is not byte-swapped).
    BoundedInputIterator* bounded = BoundedInputIterator::activeFor(is);
    std::size_t blockEnd = 0;
    if (bounded && bounded->remaining() >= 8)
    {
        const std::size_t begin = bounded->position();
        const unsigned int low = bounded->peekUInt();
        if (low >= 8 && low <= bounded->remaining()) blockEnd = begin + low;
    }
    is >> is.BEGIN_BRACKET;
    if (is.getException()) return false;

    bool complete = true;
    for (unsigned int i = 0; i < count; ++i)
    {
        if (bounded && blockEnd != 0 && bounded->position() >= blockEnd)
        {
            complete = false;
            break;
        }
        if (!is.isBinary() && is.matchString("}"))
        {
            // The closing mark came before the count was reached. The ASCII form is a resource file
            // that replaces every resource at once: one that does not say what it holds is refused.
            is.throwException("the resource list holds fewer entries than it counts");
            return false;
        }
        osg::ref_ptr<osg::Object> resource = is.readObject();
        if (is.getException()) return false;
        osg::ref_ptr<osg::Object> label = is.readObject();
        if (is.getException()) return false;
        EResourcesNode* node = dynamic_cast<EResourcesNode*>(resource.get());
        PRLabel* prLabel = dynamic_cast<PRLabel*>(label.get());
        if (!node || !prLabel)
        {
            is.throwException("an entry of the resource list is not a resource with its label");
            return false;
        }
        list.push(node, prLabel);
    }
    if (!complete)
    {
        // At the end of the entries' block, which this closes.
        is.advanceToCurrentEndBracket();
        return !is.getException();
    }
    is >> is.END_BRACKET;
    return !is.getException();
}

REGISTER_OBJECT_WRAPPER(EResourcesList, new EResourcesList, ::EResourcesList, "osg::Object osg::Node ::EResourcesList")
{
    PERAM_ADD_USER_SERIALIZER(EResources);
    PERAM_ADD_BOOL_SERIALIZER(Lock, false);
}
} // namespace eresourceslist_wrapper

namespace eresourcesnode_wrapper
{
REGISTER_OBJECT_WRAPPER(EResourcesNode, new EResourcesNode, ::EResourcesNode,
                        "osg::Object osg::Node osg::Group ::EResourcesNode")
{
    PERAM_ADD_MATRIXD_SERIALIZER(ViewMatrix, osg::Matrixd());
    PERAM_ADD_STRING_SERIALIZER(ResourceName, "");
    PERAM_ADD_STRING_SERIALIZER(ResourceType, "");
    PERAM_ADD_STRING_SERIALIZER(ResourcePath, "");
    PERAM_ADD_STRING_SERIALIZER(Author, "");
    PERAM_ADD_STRING_SERIALIZER(ResourceDiscription, "");
    PERAM_ADD_INT_SERIALIZER(Global, 1);
    PERAM_ADD_INT_SERIALIZER(Reposition, 1);
    PERAM_ADD_INT_SERIALIZER(AutoLaunch, 1);
    PERAM_ADD_INT_SERIALIZER(CopyRight, 0);
    PERAM_ADD_FLOAT_SERIALIZER(LocalRange, 10.0f);
    PERAM_ADD_INT_SERIALIZER(ErType, 0);
    PERAM_ADD_STRING_SERIALIZER(CategoryName, "");
    PERAM_ADD_UINT_SERIALIZER(Red, 0u);
    PERAM_ADD_UINT_SERIALIZER(Green, 0u);
    PERAM_ADD_UINT_SERIALIZER(Blue, 0u);
}
} // namespace eresourcesnode_wrapper
