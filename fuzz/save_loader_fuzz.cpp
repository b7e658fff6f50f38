// Feeds arbitrary bytes to the save-file loader as "duv_data.bin" and checks that every
// loaded value lies in its range and that a damaged file was kept as .bad.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GameState.h"
#include "common.h"
#include "stage/files.h"

namespace {

std::string g_dir;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "out of range after load: %s\n", what);
        std::abort();
    }
}

void freshGame() {
    m_lgold = 500;
    MaxFindNum = 0;
    RoundIDMax = 1;
    dl_date = 1;
    dl_year = dl_month = dl_day = 0;
    for (int& m : RoundMax) m = 1;
    for (int& p : prop_num) p = 2;
    for (int& l : jn_level) l = 0;
    for (int& g : dl_gold) g = 0;
    for (int n = 0; n < 45; ++n) {
        roundstar[n] = 0;
        m_lTime[n] = isGoldRoundIndex(n) ? 0 : -1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_dir =
        (std::filesystem::temp_directory_path() / ("sharp-eyes-fuzz-" + std::to_string(getpid())))
            .string();
    std::filesystem::create_directories(g_dir);
    stage::Files::instance().setWritablePath(g_dir + "/");
    std::fclose(stdout);  // the loader's messages are not wanted here
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = g_dir + "/duv_data.bin";
    std::filesystem::remove(path + ".bad");
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    freshGame();
    common::loadGameData("duv_data.bin");

    check(m_lgold >= 0 && m_lgold <= 999999999, "m_lgold");
    check(MaxFindNum >= 0, "MaxFindNum");
    check(RoundIDMax >= 1 && RoundIDMax <= 4, "RoundIDMax");
    check(dl_date >= 1 && dl_date <= 7, "dl_date");
    check(dl_month >= 0 && dl_month <= 12 && dl_day >= 0 && dl_day <= 31, "dl date");
    for (int m : RoundMax) check(m >= 1 && m <= 16, "RoundMax");
    for (int p : prop_num) check(p >= 0 && p <= 99, "prop_num");
    for (int l : jn_level) check(l >= 0 && l <= 5, "jn_level");
    for (int s : roundstar) check(s >= 0 && s <= 3, "roundstar");
    for (int g : dl_gold) check(g >= 0 && g <= 499, "dl_gold");
    for (int n = 0; n < 45; ++n)
        check(isGoldRoundIndex(n) ? m_lTime[n] >= 0 : m_lTime[n] == -1, "m_lTime");
    if (size < static_cast<size_t>(common::kSaveFileSize))
        check(std::filesystem::exists(path + ".bad"), "a short file kept as .bad");
    return 0;
}
