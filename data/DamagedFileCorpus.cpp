// peram-corpus: makes a reproducible corpus of damaged model files for every format the program reads,
// from real models, for the loading tests, the corpus run in bench/ and the fuzzer's seeds.
//
//   peram-corpus convert IN OUT                  one model written in OUT's format (as below)
//   peram-corpus make MODELS_DIR OUT_DIR [N [SEEDS_DIR]]
//                                                N damaged files per format (default 1000) under
//                                                OUT_DIR/<format>/, beside the sound files they come from
//                                                (OUT_DIR/<format>/good/); the same files on every run
//
// SEEDS_DIR holds sound files of the program's own classes (resource lists, narratives), written by
// peram-seeds, which links the program: this tool cannot read or convert them, so they are taken as they
// are into the formats their names give (a resource file, ".ere", into the ASCII stream's), and every
// fourth damaged file of such a format is made from one of them. MODELS_DIR may then be missing.
//
// The sound files are the models of MODELS_DIR in their own formats plus each of them written in every
// other format: by the library's writers where it has one, by the small PLY writer below where not.
// ".peram" is the binary scene stream with the images inside, as the program saves a model.
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/MatrixTransform>
#include <osg/NodeVisitor>
#include <osg/Notify>
#include <osg/TriangleIndexFunctor>
#include <osgDB/FileNameUtils>
#include <osgDB/ReadFile>
#include <osgDB/Registry>
#include <osgDB/WriteFile>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <climits>
#include <dirent.h>
#include <unistd.h>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
const char* const kFormats[] = {"peram", "osgb", "osgt", "osg", "ive", "flt", "dae", "obj", "ply", "stl"};

class SilentNotifyHandler : public osg::NotifyHandler
{
public:
    void notify(osg::NotifySeverity, const char*) override {}
};

/** splitmix64: the same numbers on every machine and library, unlike the standard distributions. */
class Random
{
public:
    explicit Random(std::uint64_t seed) : _state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    /** In [0, n); 0 when n is 0. */
    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }

private:
    std::uint64_t _state;
};

std::string readAll(const std::string& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool writeAll(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool isDirectory(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void makeDirectories(const std::string& path)
{
    std::string partial;
    std::stringstream parts(path);
    std::string part;
    if (!path.empty() && path[0] == '/') partial = "/";
    while (std::getline(parts, part, '/'))
    {
        if (part.empty()) continue;
        partial += part + "/";
        ::mkdir(partial.c_str(), 0755);
    }
}

std::vector<std::string> filesUnder(const std::string& folder)
{
    std::vector<std::string> found;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return found;
    while (dirent* entry = ::readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        if (isDirectory(path))
        {
            const std::vector<std::string> inner = filesUnder(path);
            found.insert(found.end(), inner.begin(), inner.end());
        }
        else
            found.push_back(path);
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end());
    return found;
}

std::string formatOf(const std::string& path) { return osgDB::convertToLowerCase(osgDB::getFileExtension(path)); }

bool isModelFormat(const std::string& format)
{
    return std::find(std::begin(kFormats), std::end(kFormats), format) != std::end(kFormats);
}

bool isText(const std::string& format)
{
    return format == "osgt" || format == "osg" || format == "dae" || format == "obj";
}

/** Every triangle of a scene in world coordinates, for the formats that hold bare triangles. */
class TriangleCollector : public osg::NodeVisitor
{
public:
    TriangleCollector() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
    std::vector<osg::Vec3f> vertices;
    std::vector<unsigned int> indices;

    void apply(osg::Transform& transform) override
    {
        osg::Matrix matrix = _matrices.empty() ? osg::Matrix::identity() : _matrices.back();
        transform.computeLocalToWorldMatrix(matrix, this);
        _matrices.push_back(matrix);
        traverse(transform);
        _matrices.pop_back();
    }

    void apply(osg::Geometry& geometry) override
    {
        const osg::Vec3Array* array = dynamic_cast<const osg::Vec3Array*>(geometry.getVertexArray());
        if (!array || array->empty()) return;
        const unsigned int base = static_cast<unsigned int>(vertices.size());
        const osg::Matrix matrix = _matrices.empty() ? osg::Matrix::identity() : _matrices.back();
        for (const osg::Vec3f& v : *array) vertices.push_back(v * matrix);
        osg::TriangleIndexFunctor<Indices> functor;
        functor.target = &indices;
        functor.base = base;
        functor.count = static_cast<unsigned int>(array->size());
        geometry.accept(functor);
    }

private:
    struct Indices
    {
        std::vector<unsigned int>* target = nullptr;
        unsigned int base = 0, count = 0;
        void operator()(unsigned int a, unsigned int b, unsigned int c)
        {
            if (a >= count || b >= count || c >= count) return;
            target->push_back(base + a);
            target->push_back(base + b);
            target->push_back(base + c);
        }
    };
    std::vector<osg::Matrix> _matrices;
};

bool writePly(const osg::Node& node, const std::string& path, bool ascii)
{
    TriangleCollector collector;
    const_cast<osg::Node&>(node).accept(collector);
    if (collector.indices.empty()) return false;
    std::ostringstream out;
    out << "ply\nformat " << (ascii ? "ascii" : "binary_little_endian") << " 1.0\ncomment peram-corpus\n"
        << "element vertex " << collector.vertices.size() << "\nproperty float x\nproperty float y\nproperty float z\n"
        << "element face " << collector.indices.size() / 3 << "\nproperty list uchar int vertex_indices\nend_header\n";
    for (const osg::Vec3f& v : collector.vertices)
    {
        if (ascii)
            out << v.x() << ' ' << v.y() << ' ' << v.z() << '\n';
        else
            out.write(reinterpret_cast<const char*>(v.ptr()), 12);
    }
    for (std::size_t i = 0; i < collector.indices.size(); i += 3)
    {
        if (ascii)
        {
            out << "3 " << collector.indices[i] << ' ' << collector.indices[i + 1] << ' ' << collector.indices[i + 2]
                << '\n';
            continue;
        }
        const unsigned char three = 3;
        out.write(reinterpret_cast<const char*>(&three), 1);
        for (int k = 0; k < 3; ++k)
        {
            const std::int32_t index = static_cast<std::int32_t>(collector.indices[i + k]);
            out.write(reinterpret_cast<const char*>(&index), 4);
        }
    }
    return writeAll(path, out.str());
}

bool writeModelFile(const osg::Node& node, const std::string& path);

/** Writes a model in the format of path's extension; false when the format cannot hold it. Some writers
    (COLLADA's) report success without writing a file: only a file that is there counts. */
bool writeModel(const osg::Node& node, const std::string& path)
{
    struct stat st;
    return writeModelFile(node, path) && ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

bool writeModelFile(const osg::Node& node, const std::string& path)
{
    const std::string format = formatOf(path);
    if (format == "ply") return writePly(node, path, false);
    if (format == "peram")
    {
        osgDB::ReaderWriter* rw = osgDB::Registry::instance()->getReaderWriterForExtension("osgb");
        if (!rw) return false;
        osg::ref_ptr<osgDB::Options> options = new osgDB::Options("WriteImageHint=IncludeData");
        std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
        return rw->writeNode(node, out, options.get()).success() && static_cast<bool>(out);
    }
    osg::ref_ptr<osgDB::Options> options = new osgDB::Options;
    if (format == "osgb" || format == "osgt") options->setOptionString("WriteImageHint=IncludeFile");
    try
    {
        return osgDB::writeNodeFile(node, path, options.get());
    }
    catch (...)
    {
        return false;
    }
}

osg::ref_ptr<osg::Node> readModel(const std::string& path)
{
    try
    {
        return osgDB::readRefNodeFile(path);
    }
    catch (...)
    {
        return nullptr;
    }
}

// --- mutations -------------------------------------------------------------------------------------

const std::uint32_t kHugeValues[] = {0x7fffffffu, 0xffffffffu, 0x80000000u, 0x40000000u, 0x10000000u, 0x00ffffffu};
const char* const kHugeTokens[] = {"2147483647", "-1",          "4294967295", "99999999999999999999",
                                   "1e38",       "-2147483648", "nan",        "1000000000"};

void flipBits(std::string& data, Random& random)
{
    const std::size_t flips = 1 + random.below(8);
    for (std::size_t i = 0; i < flips && !data.empty(); ++i)
        data[random.below(data.size())] ^= static_cast<char>(1u << random.below(8));
}

void truncate(std::string& data, Random& random)
{
    // Short prefixes test the headers; the rest cut objects and arrays in half.
    const std::size_t length =
        random.below(4) == 0 ? random.below(std::min<std::size_t>(data.size(), 64)) : random.below(data.size());
    data.resize(length);
}

/** Numbers in text formats: one replaced by a huge, negative or meaningless value. */
bool hugeToken(std::string& data, Random& random)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < data.size(); ++i)
        if (std::isdigit(static_cast<unsigned char>(data[i])) &&
            (i == 0 || (!std::isalnum(static_cast<unsigned char>(data[i - 1])) && data[i - 1] != '.')))
            starts.push_back(i);
    if (starts.empty()) return false;
    const std::size_t replacements = 1 + random.below(3);
    for (std::size_t k = 0; k < replacements; ++k)
    {
        const std::size_t start = starts[random.below(starts.size())];
        if (start >= data.size()) continue;
        std::size_t end = start;
        while (end < data.size() && (std::isdigit(static_cast<unsigned char>(data[end])) || data[end] == '.')) ++end;
        data.replace(start, end - start, kHugeTokens[random.below(std::size(kHugeTokens))]);
    }
    return true;
}

/** Binary formats: 4-byte fields overwritten with huge counts and lengths. Half of them go where the
    file already holds a small number (the counts and lengths most likely are). */
void hugeCounts(std::string& data, Random& random)
{
    if (data.size() < 8) return;
    std::vector<std::size_t> small;
    for (std::size_t i = 0; i + 4 <= data.size(); i += 4)
    {
        std::uint32_t value;
        std::memcpy(&value, data.data() + i, 4);
        if (value > 0 && value < 65536) small.push_back(i);
    }
    const std::size_t fields = 1 + random.below(3);
    for (std::size_t k = 0; k < fields; ++k)
    {
        const std::size_t at =
            !small.empty() && random.below(2) == 0 ? small[random.below(small.size())] : random.below(data.size() - 3);
        const std::uint32_t value = kHugeValues[random.below(std::size(kHugeValues))];
        std::memcpy(&data[at], &value, 4);
    }
}

/** A block of another file copied over or into this one. */
void splice(std::string& data, const std::string& donor, Random& random)
{
    if (donor.empty()) return;
    const std::size_t length = 1 + random.below(std::min<std::size_t>(donor.size(), 1 + random.below(4096)));
    const std::size_t from = random.below(donor.size() - length + 1);
    const std::size_t at = random.below(data.size() + 1);
    if (random.below(2) == 0)
        data.insert(at, donor, from, length);
    else
        data.replace(at, std::min(length, data.size() - at), donor, from, length);
}

/** References that make a graph its own ancestor (or share a node where it was not shared): the ids
    of the scene streams and of the old text format, the node instances of COLLADA. False when the
    format or the file has none. */
bool cycle(std::string& data, const std::string& format, Random& random)
{
    if (format == "osgt")
    {
        // "osg::Group {\n UniqueID 3" ... a later object that reuses an earlier id is read as that object.
        std::vector<std::pair<std::size_t, std::size_t>> ids; // (position of the number, its length)
        for (std::size_t at = data.find("UniqueID "); at != std::string::npos; at = data.find("UniqueID ", at + 1))
        {
            std::size_t start = at + 9, end = start;
            while (end < data.size() && std::isdigit(static_cast<unsigned char>(data[end]))) ++end;
            if (end > start) ids.emplace_back(start, end - start);
        }
        if (ids.size() < 2) return false;
        const std::size_t later = 1 + random.below(ids.size() - 1);
        const std::size_t earlier = later - 1 - random.below(std::min<std::size_t>(later, 3));
        data.replace(ids[later].first, ids[later].second, data.substr(ids[earlier].first, ids[earlier].second));
        return true;
    }
    if (format == "peram" || format == "osgb")
    {
        // A class name (length, then "osg::Name"), a 64-bit block size, then the object's id.
        std::vector<std::size_t> ids;
        for (std::size_t at = data.find("osg::"); at != std::string::npos; at = data.find("osg::", at + 1))
        {
            if (at < 4) continue;
            std::uint32_t length;
            std::memcpy(&length, data.data() + at - 4, 4);
            if (length < 6 || length > 64 || at + length + 12 > data.size()) continue;
            const std::size_t id = at + length + 8;
            std::uint32_t value;
            std::memcpy(&value, data.data() + id, 4);
            if (value > 0 && value < 1000000) ids.push_back(id);
        }
        if (ids.size() < 2) return false;
        const std::size_t later = 1 + random.below(ids.size() - 1);
        const std::size_t earlier = later - 1 - random.below(std::min<std::size_t>(later, 3));
        std::memcpy(&data[ids[later]], data.data() + ids[earlier], 4);
        return true;
    }
    if (format == "osg")
    {
        // "Group { UniqueID Group_0 ..." and a "Use Group_0" inside the group itself.
        std::vector<std::size_t> ids;
        for (std::size_t at = data.find("UniqueID "); at != std::string::npos; at = data.find("UniqueID ", at + 1))
            ids.push_back(at);
        if (ids.empty()) return false;
        const std::size_t at = ids[random.below(ids.size())];
        const std::size_t end = data.find_first_of("\r\n", at);
        if (end == std::string::npos) return false;
        const std::string name = data.substr(at + 9, end - at - 9);
        const std::size_t open = data.rfind('{', at);
        const std::size_t typeStart = data.find_last_of("\n", open == std::string::npos ? 0 : open);
        if (open == std::string::npos) return false;
        std::string type = data.substr(typeStart == std::string::npos ? 0 : typeStart + 1,
                                       open - (typeStart == std::string::npos ? 0 : typeStart + 1));
        type.erase(std::remove_if(type.begin(), type.end(),
                                  [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
                   type.end());
        if (type.empty()) type = "Group";
        data.insert(end + 1, type + " {\n  Use " + name + "\n}\n");
        return true;
    }
    if (format == "dae")
    {
        std::vector<std::pair<std::size_t, std::string>> nodes; // (end of the opening tag, the node's id)
        for (std::size_t at = data.find("<node"); at != std::string::npos; at = data.find("<node", at + 1))
        {
            const std::size_t close = data.find('>', at);
            const std::size_t id = data.find("id=\"", at);
            if (close == std::string::npos || id == std::string::npos || id > close) continue;
            const std::size_t idEnd = data.find('"', id + 4);
            if (idEnd == std::string::npos || idEnd > close) continue;
            nodes.emplace_back(close + 1, data.substr(id + 4, idEnd - id - 4));
        }
        if (nodes.empty()) return false;
        const std::size_t which = random.below(nodes.size());
        // Into itself, or into a later node: an ancestor's instance in a descendant.
        const std::size_t into = which + random.below(nodes.size() - which);
        data.insert(nodes[into].first, "<instance_node url=\"#" + nodes[which].second + "\"/>");
        return true;
    }
    return false;
}

/** One damaged copy of `good`; `kind` names the damage for the file's name. */
std::string mutate(const std::string& good, const std::string& format, const std::vector<std::string>& donors,
                   Random& random, std::string& kind)
{
    std::string data = good;
    const std::size_t choice = random.below(5);
    if (choice == 4)
    {
        kind = "cycle";
        if (cycle(data, format, random)) return data;
    }
    if (choice == 3)
    {
        kind = "splice";
        splice(data, donors[random.below(donors.size())], random);
        return data;
    }
    if (choice == 2)
    {
        kind = "huge";
        if (isText(format) || format == "ply")
        {
            // A PLY header is text, its body is binary or text: both kinds of damage apply.
            if (hugeToken(data, random) && (format != "ply" || random.below(2) == 0)) return data;
        }
        hugeCounts(data, random);
        return data;
    }
    if (choice == 1)
    {
        kind = "truncated";
        truncate(data, random);
        return data;
    }
    kind = "bitflip";
    flipBits(data, random);
    return data;
}

std::string absolute(const std::string& path)
{
    std::vector<char> buffer(PATH_MAX + 1);
    return ::realpath(path.c_str(), buffer.data()) ? std::string(buffer.data()) : path;
}

int convert(const std::string& inGiven, const std::string& outGiven)
{
    const std::string in = absolute(inGiven);
    const std::string given = osgDB::getFilePath(outGiven);
    const std::string folder = absolute(given.empty() ? std::string(".") : given);
    const std::string out = folder + "/" + osgDB::getSimpleFileName(outGiven);
    if (::chdir(folder.c_str()) != 0) return 1;
    osg::ref_ptr<osg::Node> node = readModel(in);
    if (!node.valid())
    {
        std::cerr << "peram-corpus: cannot read " << in << std::endl;
        return 1;
    }
    if (!writeModel(*node, out))
    {
        std::cerr << "peram-corpus: cannot write " << out << std::endl;
        return 1;
    }
    return 0;
}

int make(const std::string& modelsDir, const std::string& outDirGiven, std::size_t perFormat,
         const std::string& seedsDir)
{
    // Some writers put the texture attributes of a model in the working folder: there it is the model's own.
    makeDirectories(outDirGiven);
    const std::string models = absolute(modelsDir), outDir = absolute(outDirGiven);
    std::vector<std::string> sources;
    for (const std::string& path : filesUnder(models))
        if (isModelFormat(formatOf(path)) || formatOf(path) == "osgb") sources.push_back(path);
    std::map<std::string, std::vector<std::string>> seeds; // format -> sound files of the program's classes
    for (const std::string& path : seedsDir.empty() ? std::vector<std::string>() : filesUnder(absolute(seedsDir)))
    {
        // A resource file is the ASCII stream under a name of its own, and is read as one.
        const std::string format = formatOf(path) == "ere" ? "osgt" : formatOf(path);
        if (isModelFormat(format)) seeds[format].push_back(path);
    }
    if (sources.empty() && seeds.empty())
    {
        std::cerr << "peram-corpus: no models under " << models << std::endl;
        return 1;
    }

    std::map<std::string, std::vector<std::string>> good; // format -> sound files
    for (const std::string format : kFormats) makeDirectories(outDir + "/" + format + "/good");
    for (const std::string& source : sources)
    {
        osg::ref_ptr<osg::Node> node = readModel(source);
        if (!node.valid())
        {
            std::cerr << "peram-corpus: skipping " << source << " (unreadable)" << std::endl;
            continue;
        }
        const std::string ownFormat = formatOf(source);
        const std::string stem = osgDB::getStrippedName(source) + "-" + ownFormat;
        for (const std::string format : kFormats)
        {
            const std::string target = outDir + "/" + format + "/good/" + stem + "." + format;
            if (format == ownFormat)
            {
                // The original bytes; a model that needs files beside it reads them where it came from.
                writeAll(target, readAll(source));
                good[format].push_back(target);
                continue;
            }
            if (::chdir((outDir + "/" + format + "/good").c_str()) != 0) return 1;
            if (writeModel(*node, target))
                good[format].push_back(target);
            else
                std::remove(target.c_str());
        }
        const std::string ascii = outDir + "/ply/good/" + stem + "-ascii.ply";
        if (writePly(*node, ascii, true)) good["ply"].push_back(ascii);
    }

    std::map<std::string, std::vector<std::string>> seedCopies;
    for (const auto& entry : seeds)
        for (const std::string& path : entry.second)
        {
            const std::string target =
                outDir + "/" + entry.first + "/good/" + osgDB::getStrippedName(path) + "-seed." + entry.first;
            if (!writeAll(target, readAll(path))) return 1;
            good[entry.first].push_back(target);
            seedCopies[entry.first].push_back(target);
        }

    // The donors of spliced blocks: every sound file, whatever its format.
    std::vector<std::string> donors;
    for (const auto& entry : good)
        for (const std::string& path : entry.second) donors.push_back(readAll(path));

    for (const std::string format : kFormats)
    {
        const std::vector<std::string>& files = good[format];
        if (files.empty())
        {
            std::cerr << "peram-corpus: no sound " << format << " file" << std::endl;
            continue;
        }
        std::vector<std::string> contents;
        for (const std::string& path : files) contents.push_back(readAll(path));
        const std::vector<std::string>& seeded = seedCopies[format];
        std::vector<std::size_t> seedIndex;
        for (const std::string& path : seeded)
            seedIndex.push_back(static_cast<std::size_t>(std::find(files.begin(), files.end(), path) - files.begin()));
        std::uint64_t seed = 0x5045524100000000ull; // one fixed seed per format: FNV-1a of its name
        for (char c : format) seed = (seed ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
        Random random(seed);
        for (std::size_t i = 0; i < perFormat; ++i)
        {
            const std::size_t which =
                !seedIndex.empty() && i % 4 == 3 ? seedIndex[(i / 4) % seedIndex.size()] : i % files.size();
            std::string kind;
            const std::string data = mutate(contents[which], format, donors, random, kind);
            char number[32];
            std::snprintf(number, sizeof number, "%04zu", i);
            writeAll(outDir + "/" + format + "/" + number + "-" + kind + "-" + osgDB::getStrippedName(files[which]) +
                         "." + format,
                     data);
        }
        std::cout << format << ": " << files.size() << " sound, " << perFormat << " damaged" << std::endl;
    }
    return 0;
}
}

int main(int argc, char** argv)
{
    osg::setNotifyHandler(new SilentNotifyHandler);
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "convert" && argc == 4) return convert(argv[2], argv[3]);
    if (command == "make" && argc >= 4 && argc <= 6)
        return make(argv[2], argv[3], argc >= 5 ? static_cast<std::size_t>(std::strtoul(argv[4], nullptr, 10)) : 1000,
                    argc == 6 ? argv[5] : "");
    std::cerr << "usage: " << argv[0] << " convert IN OUT | make MODELS_DIR OUT_DIR [PER_FORMAT [SEEDS_DIR]]"
              << std::endl;
    return 2;
}
