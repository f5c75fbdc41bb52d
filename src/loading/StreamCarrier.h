#pragma once
#include <osg/Group>
#include <osg/Node>
#include <osg/UserDataContainer>
#include <osg/ref_ptr>

#include <unordered_set>
#include <vector>

/** What the carriers of the binary scene stream share: a carrier is an osg::UserDataContainer
    under a name of its own, put among a node's user objects for the time of a write (a plain
    object of the library, which every reader of the stream reads) and taken out of the scene
    again after a read. The destructor takes off every carrier that attach() put on, leaving each
    node as it was. */
class StreamCarrier
{
public:
    StreamCarrier(const StreamCarrier&) = delete;
    StreamCarrier& operator=(const StreamCarrier&) = delete;

    /** How many nodes got a carrier. */
    std::size_t getNumCarried() const { return _carried.size(); }

protected:
    StreamCarrier() = default;
    /** Takes the carriers off again. */
    ~StreamCarrier();

    /** Puts carrier among node's user objects until the destructor runs. */
    void attach(osg::Node& node, osg::UserDataContainer& carrier);

    /** Takes every user object named name out of node's container, and the container too where
        nothing else is left in it; returns the first of them that is a container, or null. */
    static osg::ref_ptr<osg::UserDataContainer> take(osg::Node& node, const char* name);

    /** Calls visit(node) once for every node under root, root included, without recursion (a
        stream may nest deeply). A node with one parent is met once per visit of that parent, so
        only shared nodes and the root need to be remembered: a cycle passes through one of them. */
    template <typename Visit> static void forEachNode(osg::Node& root, Visit visit)
    {
        std::vector<osg::Node*> pending(1, &root);
        std::unordered_set<const osg::Node*> met;
        while (!pending.empty())
        {
            osg::Node* node = pending.back();
            pending.pop_back();
            if ((node == &root || node->getNumParents() > 1) && !met.insert(node).second) continue;
            visit(*node);
            if (osg::Group* group = node->asGroup())
                for (unsigned int i = group->getNumChildren(); i-- > 0;)
                    if (osg::Node* child = group->getChild(i)) pending.push_back(child);
        }
    }

private:
    struct Carried
    {
        osg::ref_ptr<osg::Node> node;
        osg::ref_ptr<osg::UserDataContainer> carrier;
        bool madeContainer;
    };
    std::vector<Carried> _carried;
};
