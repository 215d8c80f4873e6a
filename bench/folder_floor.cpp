// folder_floor: the file-system floor of emptying a spool folder into PDF files, the work
// no program that does the job can leave out: for every file of the folder, read it, write a
// file of BYTES bytes under a new name in OUT, flush it to the disk, rename it to its final
// name, and delete the spool file.
//
//   folder_floor DIR OUT BYTES

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "folder_floor DIR OUT BYTES\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::string out = argv[2];
    std::vector<char> pdf(static_cast<std::size_t>(std::atol(argv[3])), 'x');
    std::vector<char> buffer(1 << 16);
    DIR* folder = ::opendir(dir.c_str());
    if (!folder)
        return 1;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = dir + "/" + name;
        const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return 1;
        while (::read(in, buffer.data(), buffer.size()) > 0) { }
        ::close(in);
        const std::string target = out + "/" + name.substr(0, name.rfind('.')) + ".PDF";
        const std::string temporary = target + ".tmp";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, pdf.data(), pdf.size()) != static_cast<ssize_t>(pdf.size())
            || ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temporary.c_str(), target.c_str()) != 0
            || ::unlink(path.c_str()) != 0)
            return 1;
    }
    ::closedir(folder);
    return 0;
}
