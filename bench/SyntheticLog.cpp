#include "bench/SyntheticLog.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "store/DateTime.h"

namespace pixtora::bench {

std::string SyntheticLogText(int entries) {
    const CTime newest = ParseDateTime("2020-06-30 18:00:00");
    std::string text = "<log>";
    for (int i = 0; i < entries; ++i) {
        const CTime t = newest - static_cast<CTime>(i) * 13 * 3600;
        const std::string stamp = FormatTime(t, "%Y/%m/%d/%H%M%S");
        text += "<entry date=\"" + DateTimeText(t) + "\"><caption><![CDATA[A walk along the river, photo " +
                std::to_string(i) + ", with <b>light</b> & shade.]]></caption><title>Photo " + std::to_string(i) +
                "</title><cameramake>Canon EOS 300D</cameramake><author></author><image><src type=\"default\" name=\"" +
                stamp + "_river.jpg\" height=\"375\" width=\"500\"/><src type=\"thumb\" name=\"" + stamp +
                "t_river.jpg\" height=\"105\" width=\"140\"/></image></entry>";
    }
    return text + "</log>";
}

std::string WriteSyntheticLog(int entries) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("pixtora-bench-" + std::to_string(::getpid()) + "-" + std::to_string(entries));
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "database.xml";
    std::ofstream(path, std::ios::binary) << SyntheticLogText(entries);
    return path.string();
}

}  // namespace pixtora::bench
