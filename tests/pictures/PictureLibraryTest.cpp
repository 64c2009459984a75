// Where the picture module is looked for comes from the file layer, so its seam reaches it.
#include "pictures/PictureLibrary.h"
#include "system/FileIO.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// A file layer that says the program lives in /opt/tools/bin, or cannot say where.
class ProgramAt : public TFileSystem
{
public:
    explicit ProgramAt(const char* path) : path(path) {}
    ssize_t Readlink(const std::string&, char* buf, std::size_t size) override
    {
        if (!path) {
            errno = EACCES;
            return -1;
        }
        const std::size_t length = std::min(size, std::strlen(path));
        std::memcpy(buf, path, length);
        return static_cast<ssize_t>(length);
    }

private:
    const char* path;
};

} // namespace

TEST(PictureLibrary, PlacesFollowTheProgramAsTheFileLayerTellsIt)
{
    ProgramAt known("/opt/tools/bin/mvtiles");
    SetFileSystem(&known);
    const auto places = PictureModulePlaces();
    ProgramAt unknown(nullptr);
    SetFileSystem(&unknown);
    const auto fallback = PictureModulePlaces();
    SetFileSystem(nullptr);
    EXPECT_EQ(places, (std::vector<std::string>{
                          "/opt/tools/bin/libmvtiles-pictures.so",
                          "/opt/tools/bin/../lib/moravane/modules/libmvtiles-pictures.so"}));
    EXPECT_EQ(fallback,
              (std::vector<std::string>{"./libmvtiles-pictures.so",
                                        "./../lib/moravane/modules/libmvtiles-pictures.so"}));
}
