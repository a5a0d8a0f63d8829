// What the page says after writing a sheet into a file the user picked: the
// browser's errors told as the desktop tells the same troubles.
#include "web/engine/FileMessages.h"

#include <gtest/gtest.h>

namespace web {
namespace {

// One browser error and the whole message expected for it. The name becomes the suffix of the
// generated test's name, so it must be unique here and hold only letters, digits and underscores.
struct NotWrittenCase {
  const char* name;
  const char* errorName;
  const char* message;
};

class FileNotWrittenTest : public ::testing::TestWithParam<NotWrittenCase> {};

TEST_P(FileNotWrittenTest, NamesTheFileAndWhatBrokeTheWrite) {
  // The returned std::string is compared with the const char* by content, so any change of
  // wording, quotes or punctuation fails the case.
  EXPECT_EQ(FileNotWrittenMessage("отчет.htm", GetParam().errorName), GetParam().message);
}

// Two errors share the text about a folder that no longer takes writes, and an unlisted name gets
// the general one. NamedOnlyInPart pins that names match whole: "QuotaExceeded" without "Error"
// must not give the disk-full text.
INSTANTIATE_TEST_SUITE_P(
    Errors, FileNotWrittenTest,
    ::testing::Values(
        NotWrittenCase{"DiskFull", "QuotaExceededError",
                       "Не удалось записать отчет в файл «отчет.htm»: на диске не хватает места. Освободите место на "
                       "диске и повторите расчет."},
        NotWrittenCase{"ReadOnly", "NoModificationAllowedError",
                       "Не удалось записать отчет в файл «отчет.htm»: папка перестала принимать запись — диск стал "
                       "доступен только для чтения или пропало право на запись в папку. Проверьте, что в папку можно "
                       "записывать файлы."},
        NotWrittenCase{"PermissionWithdrawn", "NotAllowedError",
                       "Не удалось записать отчет в файл «отчет.htm»: папка перестала принимать запись — диск стал "
                       "доступен только для чтения или пропало право на запись в папку. Проверьте, что в папку можно "
                       "записывать файлы."},
        NotWrittenCase{"AnyOther", "InvalidStateError",
                       "Не удалось записать отчет в файл «отчет.htm»: запись прервалась. Проверьте, что на диске есть "
                       "место."},
        NotWrittenCase{"NamedOnlyInPart", "QuotaExceeded",
                       "Не удалось записать отчет в файл «отчет.htm»: запись прервалась. Проверьте, что на диске есть "
                       "место."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileSavedTest, NamesTheFileItsSizeAndRows) {
  EXPECT_EQ(FileSavedMessage("1.htm", 10'737'418'240, 40'000'000),
            "Отчет сохранен в файл «1.htm»: 10,0 ГБ, строк в таблице — 40\u00A0000\u00A0000. Такой большой отчет во "
            "вкладке браузера не открывается.");
}

}  // namespace
}  // namespace web
