// Feeds arbitrary bytes to the save-file loader as "duv_data.bin", loaded as a menu scene
// loads it, and checks that every loaded value lies in its range, that a damaged file was
// kept as .bad and that loading alone never rewrote the save.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_folder.h"
#include "save/common.h"
#include "screens/GameMenu.h"
#include "stage/files.h"
#include "state/GameState.h"

namespace {

std::string g_dir;

std::vector<char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_dir = makeFuzzFolder("save");
    stage::Files::instance().setWritablePath(g_dir + "/");
    // Holds the folder as the game does, so a damaged file is kept as .bad.
    common::beginSaveRun("duv_data.bin");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = g_dir + "/duv_data.bin";
    std::filesystem::remove(path + ".bad");
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    // As a menu scene does: the fresh-game values, then the save over them.
    restoreStartValues();
    GameMenu::gameInit();

    fuzzCheck(m_lgold >= 0 && m_lgold <= kMaxGold, "m_lgold");
    fuzzCheck(MaxFindNum >= 0 && MaxFindNum <= 999999, "MaxFindNum");
    fuzzCheck(RoundIDMax >= 1 && RoundIDMax <= 4, "RoundIDMax");
    fuzzCheck(dl_date >= 1 && dl_date <= 7, "dl_date");
    fuzzCheck(dl_year >= 0 && dl_year <= 9999, "dl_year");
    fuzzCheck(dl_month >= 0 && dl_month <= 12 && dl_day >= 0 && dl_day <= 31, "dl date");
    for (int m : RoundMax) fuzzCheck(m >= 1 && m <= 16, "RoundMax");
    for (int p : prop_num) fuzzCheck(p >= 0 && p <= 99, "prop_num");
    for (int l : jn_level) fuzzCheck(l >= 0 && l <= 5, "jn_level");
    for (int s : roundstar) fuzzCheck(s >= 0 && s <= 3, "roundstar");
    for (int g : dl_gold) fuzzCheck(g >= 0 && g <= 499, "dl_gold");
    for (int n = 0; n < 45; ++n)
        fuzzCheck(isGoldRoundIndex(n) ? m_lTime[n] >= 0 : m_lTime[n] == -1, "m_lTime");
    if (size < static_cast<size_t>(common::kSaveFileSize))
        fuzzCheck(std::filesystem::exists(path + ".bad"), "a short file kept as .bad");
    const std::vector<char> after = readFile(path);
    fuzzCheck(after.size() == size &&
                  std::equal(after.begin(), after.end(), reinterpret_cast<const char*>(data)),
              "loading alone leaves the save as it was");
    return 0;
}
