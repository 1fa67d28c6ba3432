// The durable floor of the upload benchmark: what the disk allows when every file must be on
// it before it counts. `threads` writers at once each write `files` new files of `mib` MiB into
// `folder` and fdatasync each one, as a server does that answers 226 only for what is on the
// disk. Prints MB/s (10^6 bytes a second) of the whole run.
//
// Usage: pinftpd_durable_floor [FOLDER [THREADS [FILES [MIB]]]]  (default: a scratch folder in
// $TMPDIR, 20 threads, 50 files, 1 MiB)
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

bool writeFile(const std::string& path, const std::vector<char>& piece, int mib) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    for (int i = 0; ok && i < mib; ++i) {
        std::size_t done = 0;
        while (ok && done < piece.size()) {
            const ssize_t wrote = ::write(fd, piece.data() + done, piece.size() - done);
            ok = wrote > 0;
            done += ok ? static_cast<std::size_t>(wrote) : 0;
        }
    }
    ok = ok && ::fdatasync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    const char* temporary = std::getenv("TMPDIR");
    const bool scratch = argc < 2;
    const std::string folder = scratch ? std::string(temporary ? temporary : "/tmp") + "/pinftpd-floor-" +
                                             std::to_string(::getpid())
                                       : argv[1];
    const int threads = argc > 2 ? std::atoi(argv[2]) : 20;
    const int files = argc > 3 ? std::atoi(argv[3]) : 50;
    const int mib = argc > 4 ? std::atoi(argv[4]) : 1;
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    std::vector<char> piece(1 << 20);
    for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>(i * 2654435761u >> 13);

    std::vector<int> failures(static_cast<std::size_t>(threads), 0);
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([&, t] {
            for (int f = 0; f < files; ++f)
                if (!writeFile(folder + "/F" + std::to_string(t) + "_" + std::to_string(f) + ".JPG", piece, mib))
                    ++failures[static_cast<std::size_t>(t)];
        });
    for (std::thread& writer : writers) writer.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int failed_files = 0;
    for (int count : failures) failed_files += count;
    if (scratch) std::filesystem::remove_all(folder, failed);
    if (failed_files) {
        std::fprintf(stderr, "pinftpd_durable_floor: %d files failed in %s\n", failed_files, folder.c_str());
        return 1;
    }
    std::printf("%.2f MB/s\n", static_cast<double>(threads) * files * mib * (1 << 20) / seconds / 1e6);
    return 0;
}
