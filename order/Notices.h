#pragma once
// What the printing house tells a publisher beside the order form, and the
// form's footer, as UTF-8: every front end shows them as they stand.

#include <array>
#include <string_view>

namespace order {

struct Notice {
  std::string_view text;
  bool emphasized;  // shown in red and bold in the window
};

// In reading order: the heading, the notes, and the last warning.
inline constexpr std::array kNotices = {
    Notice{"ВНИМАНИЕ!", true},
    Notice{"Наличие бумаги на складах типографии спросите у ведущего заказ менеджера", false},
    Notice{"Доступ на FTP-сервер типографии осуществляется после подписания договора.", false},
    Notice{"Сдача файлов в работу осуществляется в строгом соответствии с техническими требованиями типографии. "
           "Файлы не соответствующие техническим требованиям, принимаются только в исключительных случаях с "
           "обязательной доплатой за их подготовку к печати. ",
           false},
    Notice{"При осуществлении допуска файлов типография проверяет: соответствие меток обрезного формата "
           "заявленному в спецификации, отсутствие в публикации объектов RGB.",
           false},
    Notice{"Типография имеет право отказать издателю в приеме файлов если они не соответствуют техническим "
           "условиям!",
           true},
};

// The footer's words before the telephone numbers (settings::FooterPhoneNumbers).
inline constexpr std::string_view kFooterLead = "ОАО «Ведрань»   Тел.: ";

}  // namespace order
