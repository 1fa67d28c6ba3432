/*
 * Detects a camera, opens it and turns folder listings, file information, settings and transfers
 * into plain C++ values. Small owner structs free libgphoto2's lists and files on every return
 * path. Both the presence check and the open run the same detection, so they agree on which camera
 * a port means; the open then keeps the camera and its context for the later calls. Folder
 * listings share one filter and order, and storing a file first picks a storage by looking for its
 * DCIM folder. Apart from the text settings, which turn a failure into an empty string, and the
 * yes-or-no questions, failures go back as libgphoto2's negative codes.
 */
#include "camlink/gphoto2/GphotoCamera.h"

#include <gphoto2/gphoto2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "camlink/CameraOffer.h"
#include "platform/fs/Files.h"

namespace camlink::gphoto2 {
namespace {

constexpr std::string_view kDiskPort = "disk:";

// libgphoto2's lists, freed when they go.
struct Abilities {
    CameraAbilitiesList* list = nullptr;
    Abilities() { gp_abilities_list_new(&list); }
    ~Abilities() { gp_abilities_list_free(list); }
};
struct Ports {
    GPPortInfoList* list = nullptr;
    Ports() { gp_port_info_list_new(&list); }
    ~Ports() { gp_port_info_list_free(list); }
};
struct Names {
    CameraList* list = nullptr;
    Names() { gp_list_new(&list); }
    ~Names() { gp_list_free(list); }
    int count() const { return gp_list_count(list); }
    // The text belongs to the list, so it is copied out; a failed lookup or a null text gives an
    // empty string.
    std::string name(int i) const {
        const char* text = nullptr;
        return gp_list_get_name(list, i, &text) >= GP_OK && text ? text : "";
    }
    std::string value(int i) const {
        const char* text = nullptr;
        return gp_list_get_value(list, i, &text) >= GP_OK && text ? text : "";
    }
    // The offered names in the order the camera offers them (offerOrder).
    std::vector<std::string> offered() const {
        // Filtering comes first because offerOrder answers with indexes into the names it is
        // given, which are the kept ones and not the positions in the list.
        std::vector<std::string> names;
        for (int i = 0; i < count(); ++i)
            if (std::string n = name(i); isOfferedName(n)) names.push_back(n);
        std::vector<std::string> ordered;
        for (std::size_t i : offerOrder(names)) ordered.push_back(names[i]);
        return ordered;
    }
};
// A CameraFile is reference counted, so this gives up its own reference rather than freeing the
// file outright.
struct File {
    CameraFile* file = nullptr;
    File() { gp_file_new(&file); }
    ~File() { gp_file_unref(file); }
};

// A folder that already ends in a slash gets no second one: "/" and "DCIM" give "/DCIM",
// "/store_00010001" and "DCIM" give "/store_00010001/DCIM".
std::string joinCameraPath(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A named port matches a detected camera's port exactly; the bare "usb:" matches any USB camera.
bool portMatches(const std::string& wanted, const std::string& found) {
    // rfind from position 0 is a prefix test. Wanted "usb:" takes "usb:001,007" but not
    // "disk:/card", while wanted "usb:001,007" refuses "usb:001,008".
    if (wanted.empty() || wanted == "usb:") return found.rfind("usb:", 0) == 0;
    return wanted == found;
}

// The camera libgphoto2 detects on the port, with the lists it was found in.
struct Detection {
    Abilities abilities;
    Ports ports;
    std::string model;
    std::string port;

    // Both lists have to be loaded before detection, which compares drivers with ports. The first
    // match in detection order wins, and model and port are set only then.
    int find(const std::string& wanted, GPContext* context) {
        int result = gp_abilities_list_load(abilities.list, context);
        if (result < GP_OK || (result = gp_port_info_list_load(ports.list)) < GP_OK) return result;
        // A directory port is known to the list only once it has been looked up.
        if (!wanted.empty() && wanted != "usb:" &&
            (result = gp_port_info_list_lookup_path(ports.list, wanted.c_str())) < GP_OK)
            return result;
        Names detected;
        if ((result = gp_abilities_list_detect(abilities.list, ports.list, detected.list, context)) < GP_OK)
            return result;
        for (int i = 0; i < detected.count(); ++i) {
            if (!portMatches(wanted, detected.value(i))) continue;
            // In a detection list the name is the driver's model name and the value is the port
            // path.
            model = detected.name(i);
            port = detected.value(i);
            return GP_OK;
        }
        return GP_ERROR_MODEL_NOT_FOUND;
    }
};

}  // namespace

// Each call builds fresh lists and a fresh context, so the answer reflects what is attached now
// and does not touch a camera that is already open.
bool GphotoCamera::present(const std::string& port) {
    GPContext* context = gp_context_new();
    if (!context) return false;
    Detection detection;
    bool found = detection.find(port, context) >= GP_OK;
    gp_context_unref(context);
    return found;
}

// `out` is set only after the camera has started. On an earlier return the half-built object is
// destroyed, and its destructor copes with a camera or context that was never made.
int GphotoCamera::open(const std::string& port, std::unique_ptr<GphotoCamera>& out) {
    std::unique_ptr<GphotoCamera> camera(new GphotoCamera);
    camera->context_ = gp_context_new();
    if (!camera->context_) return GP_ERROR_NO_MEMORY;
    Detection detection;
    int result = detection.find(port, camera->context_);
    if (result < GP_OK) return result;
    camera->port_ = detection.port;
    camera->model_ = detection.model;

    CameraAbilities abilities;
    GPPortInfo portInfo;
    // Detection yields texts, whereas the abilities and the port information are fetched by index,
    // so both are looked up again in the same lists.
    int model = gp_abilities_list_lookup_model(detection.abilities.list, camera->model_.c_str());
    if (model < GP_OK) return model;
    int portIndex = gp_port_info_list_lookup_path(detection.ports.list, camera->port_.c_str());
    if (portIndex < GP_OK) return portIndex;
    // Abilities and port have to be set before gp_camera_init, which uses them to load the driver
    // and open the port. The port information still belongs to the list in `detection`, which
    // therefore has to live through this chain.
    if ((result = gp_abilities_list_get_abilities(detection.abilities.list, model, &abilities)) < GP_OK ||
        (result = gp_port_info_list_get_info(detection.ports.list, portIndex, &portInfo)) < GP_OK ||
        (result = gp_camera_new(&camera->camera_)) < GP_OK ||
        (result = gp_camera_set_abilities(camera->camera_, abilities)) < GP_OK ||
        (result = gp_camera_set_port_info(camera->camera_, portInfo)) < GP_OK ||
        (result = gp_camera_init(camera->camera_, camera->context_)) < GP_OK)
        return result;
    out = std::move(camera);
    return GP_OK;
}

// The context goes last because gp_camera_exit still uses it.
GphotoCamera::~GphotoCamera() {
    if (camera_) {
        gp_camera_exit(camera_, context_);
        gp_camera_unref(camera_);
    }
    if (context_) gp_context_unref(context_);
}

bool GphotoCamera::isFolder() const { return port_.rfind(kDiskPort, 0) == 0; }

// The path is what follows the prefix: "disk:/card" is checked as "/card".
bool GphotoCamera::reachable() const { return !isFolder() || platform::folderExists(port_.substr(kDiskPort.size())); }

int GphotoCamera::listFolders(const std::string& folder, std::vector<std::string>& out) {
    Names names;
    int result = gp_camera_folder_list_folders(camera_, folder.c_str(), names.list, context_);
    if (result >= GP_OK) out = names.offered();
    return result;
}

// Entries are added as they are found, so after a failure `out` may hold part of the listing; use
// it only on GP_OK.
int GphotoCamera::listFiles(std::vector<CameraEntry>& out) {
    out.clear();
    std::vector<std::string> top;
    int result = listFolders("/", top);
    if (result < GP_OK) return result;
    // DCIM lies at the root of a single storage, or in each storage's folder.
    std::vector<std::string> dcims;
    // A DCIM at the root is taken as it is, giving "/DCIM"; another root folder is searched one
    // level down, giving "/store_00010001/DCIM". One folder that cannot be listed ends the whole
    // listing.
    for (const std::string& name : top) {
        if (isDcimName(name)) {
            dcims.push_back("/" + name);
            continue;
        }
        std::vector<std::string> inside;
        if ((result = listFolders("/" + name, inside)) < GP_OK) return result;
        for (const std::string& sub : inside)
            if (isDcimName(sub)) dcims.push_back("/" + name + "/" + sub);
    }
    for (const std::string& dcim : dcims) {
        std::vector<std::string> folders;
        if ((result = listFolders(dcim, folders)) < GP_OK) return result;
        for (const std::string& name : folders) {
            const std::string folder = dcim + "/" + name;
            Names files;
            if ((result = gp_camera_folder_list_files(camera_, folder.c_str(), files.list, context_)) < GP_OK)
                return result;
            for (const std::string& fileName : files.offered()) {
                CameraFileInfo info{};
                if ((result = gp_camera_file_get_info(camera_, folder.c_str(), fileName.c_str(), &info, context_)) <
                    GP_OK)
                    return result;
                CameraEntry entry{folder, fileName, 0, std::nullopt};
                // The fields mask tells which values the driver filled in. A size it did not
                // report stays 0, and a missing or non-positive time leaves `modified` empty.
                if (info.file.fields & GP_FILE_INFO_SIZE) entry.size = info.file.size;
                if ((info.file.fields & GP_FILE_INFO_MTIME) && info.file.mtime > 0) entry.modified = info.file.mtime;
                out.push_back(std::move(entry));
            }
        }
    }
    return GP_OK;
}

// A setting the camera lacks, one that is not of text type and an empty one all give "". The value
// points into the widget, so it is copied before the widget is freed.
std::string GphotoCamera::configText(const char* name) {
    CameraWidget* widget = nullptr;
    if (gp_camera_get_single_config(camera_, name, &widget, context_) < GP_OK) return "";
    std::string text;
    CameraWidgetType type;
    const char* value = nullptr;
    if (gp_widget_get_type(widget, &type) >= GP_OK && type == GP_WIDGET_TEXT &&
        gp_widget_get_value(widget, &value) >= GP_OK && value)
        text = value;
    gp_widget_free(widget);
    return text;
}

// The camera is asked on each call; the driver's name from detection stands in when the answer is
// empty.
std::string GphotoCamera::model() {
    std::string reported = configText("cameramodel");
    return reported.empty() ? model_ : reported;
}

std::string GphotoCamera::serialNumber() { return configText("serialnumber"); }

int GphotoCamera::storage(StorageFacts& out) {
    CameraStorageInformation* storages = nullptr;
    int count = 0;
    int result = gp_camera_get_storageinfo(camera_, &storages, &count, context_);
    if (result < GP_OK) return result;
    auto folderOf = [&](int i) { return (storages[i].fields & GP_STORAGEINFO_BASE) ? storages[i].basedir : "/"; };
    // Without any storage `chosen` stays -1, and the caller gets GP_OK with the defaults: folder
    // "/", no label, writable.
    int chosen = count > 0 ? 0 : -1;
    for (int i = 0; i < count; ++i) {
        std::vector<std::string> inside;
        // Unlike in listFiles, a storage that cannot be listed is passed over here.
        if (listFolders(folderOf(i), inside) >= GP_OK && std::any_of(inside.begin(), inside.end(), isDcimName)) {
            chosen = i;
            break;
        }
    }
    out = {};
    if (chosen >= 0) {
        const CameraStorageInformation& s = storages[chosen];
        out.folder = folderOf(chosen);
        out.label = (s.fields & GP_STORAGEINFO_LABEL) ? s.label : "";
        out.readOnly = (s.fields & GP_STORAGEINFO_ACCESS) && s.access != GP_STORAGEINFO_AC_READWRITE;
    }
    // folderOf returns pointers into this array, so it is freed only after the facts have been
    // copied into strings.
    std::free(storages);
    return GP_OK;
}

int GphotoCamera::download(const CameraEntry& entry, CameraFile* into) {
    return gp_camera_file_get(camera_, entry.folder.c_str(), entry.fileName.c_str(), GP_FILE_TYPE_NORMAL, into,
                              context_);
}

int GphotoCamera::readStart(const CameraEntry& entry, std::size_t length, std::vector<std::uint8_t>& out) {
    out.resize(length);
    // `got` goes in as the number of bytes wanted and comes back as the number read. With a length
    // of 4096 and a file of 1000 bytes, `out` shrinks to 1000.
    std::uint64_t got = length;
    int result = gp_camera_file_read(camera_, entry.folder.c_str(), entry.fileName.c_str(), GP_FILE_TYPE_NORMAL, 0,
                                     reinterpret_cast<char*>(out.data()), &got, context_);
    if (result >= GP_OK) {
        out.resize(std::min<std::uint64_t>(got, length));
        return result;
    }
    // Only a driver without partial reads leads to the full transfer; other failures are returned
    // at once.
    if (result != GP_ERROR_NOT_SUPPORTED) return result;
    // The whole file goes by, of which only the start is kept.
    struct Start {
        std::vector<std::uint8_t>& bytes;
        std::size_t length;
        std::uint64_t seen = 0;
    } start{out, length};
    out.clear();
    CameraFileHandler handler{};
    handler.size = [](void* self, std::uint64_t* size) {
        *size = static_cast<Start*>(self)->seen;
        return int(GP_OK);
    };
    handler.read = [](void*, unsigned char*, std::uint64_t*) { return int(GP_ERROR_NOT_SUPPORTED); };
    handler.write = [](void* self, unsigned char* data, std::uint64_t* size) {
        Start& s = *static_cast<Start*>(self);
        // Keeps only what still fits. With a length of 100 and blocks of 60, 60 and 60 bytes, it
        // keeps 60, 40 and 0, while `seen` reaches 180. Reporting success for the dropped bytes
        // lets the transfer run to its end.
        const std::size_t keep = static_cast<std::size_t>(std::min<std::uint64_t>(*size, s.length - s.bytes.size()));
        s.bytes.insert(s.bytes.end(), data, data + keep);
        s.seen += *size;
        return int(GP_OK);
    };
    CameraFile* sink = nullptr;
    if ((result = gp_file_new_from_handler(&sink, &handler, &start)) < GP_OK) return result;
    result = download(entry, sink);
    gp_file_unref(sink);
    return result < GP_OK ? result : GP_OK;
}

int GphotoCamera::store(const std::vector<std::string>& folderParts, const std::string& name,
                        std::span<const std::uint8_t> bytes) {
    StorageFacts facts;
    int result = storage(facts);
    if (result < GP_OK) return result;
    std::string folder = facts.folder;
    for (const std::string& part : folderParts) {
        std::vector<std::string> inside;
        if ((result = listFolders(folder, inside)) < GP_OK) return result;
        // A folder is made only when the listing of its parent lacks that exact name, so each part
        // exists before the next is looked up in it.
        if (std::find(inside.begin(), inside.end(), part) == inside.end() &&
            (result = gp_camera_folder_make_dir(camera_, folder.c_str(), part.c_str(), context_)) < GP_OK)
            return result;
        folder = joinCameraPath(folder, part);
    }
    // A camera cannot rename: the old file goes first.
    CameraFileInfo info{};
    // A failed query counts as no old file, and the store goes on; a failed delete stops it.
    if (gp_camera_file_get_info(camera_, folder.c_str(), name.c_str(), &info, context_) >= GP_OK &&
        (result = gp_camera_file_delete(camera_, folder.c_str(), name.c_str(), context_)) < GP_OK)
        return result;
    File file;
    if ((result = gp_file_append(file.file, reinterpret_cast<const char*>(bytes.data()), bytes.size())) < GP_OK)
        return result;
    return gp_camera_folder_put_file(camera_, folder.c_str(), name.c_str(), GP_FILE_TYPE_NORMAL, file.file, context_);
}

}  // namespace camlink::gphoto2
