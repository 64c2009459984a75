// Loading the picture module with dlopen and calling it.
#include "pictures/PictureLibrary.h"

#include "system/FileIO.h"

#include <dlfcn.h>
#include <limits.h>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// Finds libmvtiles-pictures.so, binds its three C functions and turns its results into the
// program's own picture type. The first decode loads the module through Module(), which keeps the
// outcome, good or bad, for the rest of the process. A module that cannot be used is kept as a
// TModule with null functions and a reason, and that reason ends up in the text the decode
// returns. Pixels are copied out of the module's buffer, which then goes back to the module to be
// freed.
constexpr const char* ModuleName = "libmvtiles-pictures.so";

std::string ProgramFolder()
{
    char path[PATH_MAX];
    const ssize_t length = FileSystem().Readlink("/proc/self/exe", path, sizeof path - 1);
    // With no readable link the folder is ".", so the module is looked for relative to the current
    // directory.
    if (length <= 0)
        return ".";
    // readlink writes no terminating zero, so the string is built from the returned length.
    const std::string program(path, static_cast<std::size_t>(length));
    const auto slash = program.rfind('/');
    return slash == std::string::npos ? "." : program.substr(0, slash);
}

struct TModule
{
    TMvPicturesDecode Decode = nullptr;
    TMvPicturesFree Free = nullptr;
    std::string Problem; // why it could not be loaded
};

std::optional<std::string>& ChosenPath()
{
    static std::optional<std::string> path;
    return path;
}

// Binds the functions of the module at `path`; the handle stays open for the process's life.
TModule Bind(const std::string& path)
{
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return TModule{nullptr, nullptr, std::string("could not be loaded: ") + ::dlerror()};
    const auto version = reinterpret_cast<TMvPicturesVersion>(::dlsym(handle, MV_PICTURES_VERSION));
    TModule module{reinterpret_cast<TMvPicturesDecode>(::dlsym(handle, MV_PICTURES_DECODE)),
                   reinterpret_cast<TMvPicturesFree>(::dlsym(handle, MV_PICTURES_FREE)), ""};
    // The version function is called only once all three symbols are known to be there.
    if (!version || !module.Decode || !module.Free || version() != MvPicturesInterface)
        return TModule{nullptr, nullptr, path + " is from another version of mvtiles"};
    return module;
}

TModule Load()
{
    // A chosen path replaces the search: if it fails to bind, the usual places are not tried.
    if (ChosenPath())
        return Bind(*ChosenPath());
    const auto places = PictureModulePlaces();
    // The first file that exists decides: if it fails to bind, its problem is reported and the
    // next place is not tried.
    for (const std::string& place : places)
        if (FileSystem().Access(place, F_OK) == 0)
            return Bind(place);
    return TModule{nullptr, nullptr,
                   "is not installed (looked for " + places[0] + " and " + places[1] + ")"};
}

const TModule& Module()
{
    // Load runs once, and a failure is kept as well, so a module installed later is noticed only
    // by a new process.
    static const TModule module = Load();
    return module;
}

const char* FormatName(TMvPictureFormat format)
{
    switch (format) {
    case MvBmp:
        return "BMP";
    case MvGif:
        return "GIF";
    case MvPcx:
        return "PCX";
    default:
        return "LBM";
    }
}

} // namespace

std::vector<std::string> PictureModulePlaces()
{
    const std::string folder = ProgramFolder();
    return {folder + "/" + ModuleName, folder + "/../lib/moravane/modules/" + ModuleName};
}

void UsePictureModuleAt(const std::string& path)
{
    // Takes effect only before the first decode, because Module() never calls Load again.
    ChosenPath() = path;
}

std::variant<TRgbaPicture, std::string>
DecodeWithPictureModule(const std::vector<std::uint8_t>& bytes, TMvPictureFormat format)
{
    const TModule& module = Module();
    if (!module.Decode)
        return std::string("reading ") + FormatName(format) +
               " pictures needs mvtiles's picture module, which " + module.Problem;
    TMvPicture decoded{};
    char error[256] = "";
    if (module.Decode(bytes.data(), bytes.size(), format, &decoded, error, sizeof error) != 0)
        return std::string(error);
    // The owner points at a local struct: the module's free function releases only the pixel
    // buffer inside it, and does so even if the copy below throws.
    const std::unique_ptr<TMvPicture, TMvPicturesFree> owner(&decoded, module.Free);
    TRgbaPicture picture{decoded.Width, decoded.Height, {}};
    picture.Rgba.assign(decoded.Rgba, decoded.Rgba + static_cast<std::size_t>(decoded.Width) *
                                                         static_cast<std::size_t>(decoded.Height) *
                                                         4);
    return picture;
}
