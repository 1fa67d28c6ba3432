#pragma once
// One camera opened through libgphoto2: what it holds below its DCIM folders, its model,
// serial number and storage, and the transfers of single files. Results are libgphoto2's.
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

typedef struct _Camera Camera;
typedef struct _GPContext GPContext;
typedef struct _CameraFile CameraFile;

namespace camlink::gphoto2 {

// A file on the camera.
struct CameraEntry {
    std::string folder;    // its folder on the camera, "/store_00010001/DCIM/100VEXLO"
    std::string fileName;  // its name there
    std::uint64_t size = 0;
    std::optional<std::time_t> modified;  // the object's capture or modification time
};

// The storage that holds the pictures.
struct StorageFacts {
    std::string folder = "/";  // where it lies on the camera
    std::string label;
    bool readOnly = false;
};

class GphotoCamera {
public:
    // Opens the camera on `port`, a libgphoto2 port ("usb:" the first USB camera,
    // "usb:001,007", "disk:/path"), or with an empty port the first USB camera that libgphoto2
    // recognises. GP_OK with `out` set, or the failure.
    static int open(const std::string& port, std::unique_ptr<GphotoCamera>& out);
    // True when a camera is found on `port` as open would find it, without opening it.
    static bool present(const std::string& port);
    ~GphotoCamera();
    GphotoCamera(const GphotoCamera&) = delete;
    GphotoCamera& operator=(const GphotoCamera&) = delete;

    // The port the camera was found on.
    const std::string& port() const { return port_; }
    // True for a camera behind the directory driver ("disk:/path"), whose folder is its card.
    bool isFolder() const;
    // False once such a camera has lost its folder, as a pulled card does; USB cameras tell of
    // that through the results of their calls.
    bool reachable() const;

    // The files in the sub-folders of each storage's DCIM folder: storages, folders and files
    // each in byte order of their names, names starting with a dot left out.
    int listFiles(std::vector<CameraEntry>& out);
    // The model and serial number the camera reports (empty when it reports none).
    std::string model();
    std::string serialNumber();
    // The first storage that holds a DCIM folder, else the first storage.
    int storage(StorageFacts& out);

    // Transfers the whole file into `into` (a file on a descriptor or a handler streams it).
    int download(const CameraEntry& entry, CameraFile* into);
    // Up to `length` bytes from the start of the file; the whole file when the camera cannot
    // read parts of it.
    int readStart(const CameraEntry& entry, std::size_t length, std::vector<std::uint8_t>& out);
    // Stores the bytes as `name` in `folder` (made as needed, one part after the other below
    // the storage's folder), replacing a file of that name.
    int store(const std::vector<std::string>& folderParts, const std::string& name,
              std::span<const std::uint8_t> bytes);

private:
    GphotoCamera() = default;
    int listFolders(const std::string& folder, std::vector<std::string>& out);
    std::string configText(const char* name);

    Camera* camera_ = nullptr;
    GPContext* context_ = nullptr;
    std::string port_;
    std::string model_;  // the driver's model name, for cameras that report none
};

}  // namespace camlink::gphoto2
