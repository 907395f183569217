// seed_shop DOCUMENTS: a shop installation of the benchmarks' seeding left behind in a temporary
// folder, for trying the programs by hand at a shop's size. Prints the folder; its aliases.ini
// names the installation's database under ZELVAR and the shared alias.
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "bench/documents/shopinstallation.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int documents = argc > 1 ? std::atoi(argv[1]) : 0;
    if (documents <= 0) {
        std::fprintf(stderr, "usage: seed_shop DOCUMENTS\n");
        return 2;
    }
    try {
        // The goods and partners in proportion, as the benchmarks' largest shop has them.
        const ShopSize size{"seeded", documents, std::max(200, documents / 50),
                            std::max(40, documents / 250), std::max(10, documents / 1000)};
        ShopInstallation shop(size);
        shop.Keep();
        std::printf("%s\n", shop.folder().toLocal8Bit().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "seed_shop: %s\n", e.what());
        return 1;
    }
    return 0;
}
