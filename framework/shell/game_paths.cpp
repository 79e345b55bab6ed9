// The data folders (read-only: beside the program, or where it is installed) and the game's own
// writable folder inside the shared user-data folder.

#include "framework/shell/game.h"
#include "framework/util/error.h"
#include "framework/util/ini.h"
#include "platform/files.h"
#include "platform/system.h"

#include <vector>

namespace {

// The fatal error of a program whose data is in none of the places it looks in.
std::string NoDataText() {
    std::string text = "Cannot find the game's data: looked for the folder \"Data\" in ";
    const std::vector<std::string> places = platform::DataDirPlaces();
    for (size_t i = 0; i < places.size(); ++i)
        text += (i == 0 ? "" : " and in ") + places[i];
    return text;
}

} // namespace

int TGame::SetDefaultPaths() {
    // The data is found from the executable's own folder, so the game runs from any working
    // directory. Where it is missing the folder beside the executable stands, as in a build folder:
    // SetSubPathWrapper says so once the game folder is known.
    if (DataInAppBundle == 1) {
        DataPrefix = platform::DataDir();
        if (DataPrefix.empty())
            DataPrefix = platform::AppDir();
    }
    SetImagePath(DataPrefix + "Data/graphics");
    SetSoundPath(DataPrefix + "Data/sound");
    SetMusicPath(DataPrefix + "Data/music");
    SetSpeechPath(DataPrefix + "Data/speech");
    SetMenuPath(DataPrefix + "Data/menus");
    if (UseCorrectPath)
        SetProfilePath("profiles");
    else
        SetProfilePath(DataPrefix + "Data/profiles");
    SetTextPath(DataPrefix + "Data/text");
    return 0;
}

int TGame::SetSubPath(const std::string& path) {
    SubPath = path.empty() ? std::string() : ccAddSlash(path);
    if (UseCorrectPath) {
        SubPath = ccAddSlash(platform::SharedUserDataFolder()) + SubPath;
        ApplySubPath();
    }
    ccErrorPath = SubPath;
    LogLastWords();
    return 0;
}

int TGame::SetSubPathWrapper(const std::string& folderName) {
    SetDefaultPaths();
    SetSubPath(folderName);
    // Said only now, so that its error log goes to the game folder: before it, the log would go to
    // the working directory, which may be any folder (the installed data's, or one not the
    // player's). A first start has no game folder yet: it is made as Init would make it, so that
    // a start from a menu, with no terminal to read, leaves its line too. Only under the user's
    // data folder: where there is none (no home), nothing is made; where it cannot be made (a
    // read-only home), the log is skipped and the message is all there is.
    if (DataInAppBundle == 1 && platform::DataDir().empty()) {
        if (UseCorrectPath && !platform::SharedUserDataFolder().empty())
            platform::CreateDir(SubPath, true);
        ccRunTimeError(NoDataText(), 1);
    }
    return 0;
}

int TGame::ApplySubPath() {
    return SetProfilePath(SubPath + ProfilePath);
}

int TGame::SetImagePath(const std::string& path) {
    ImagePath = ccAddSlash(path);
    return 0;
}

int TGame::SetSoundPath(const std::string& path) {
    SoundPath = ccAddSlash(path);
    return 0;
}

int TGame::SetMusicPath(const std::string& path) {
    MusicPath = ccAddSlash(path);
    return 0;
}

int TGame::SetSpeechPath(const std::string& path) {
    SpeechPath = ccAddSlash(path);
    return 0;
}

int TGame::SetMenuPath(const std::string& path) {
    MenuPath = ccAddSlash(path);
    return 0;
}

int TGame::SetProfilePath(const std::string& path) {
    ProfilePath = ccAddSlash(path);
    return 0;
}

int TGame::SetTextPath(const std::string& path) {
    TextPath = ccAddSlash(path);
    return 0;
}
