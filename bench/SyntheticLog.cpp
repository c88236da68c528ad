/*
 * Builds a synthetic log as one XML string, with entries spaced hoursApart back from a fixed
 * newest time, and writes it once the oldest date is known not to fall before 1970.
 */
#include "bench/SyntheticLog.h"

#include <fstream>
#include <stdexcept>

#include "store/DateTime.h"

namespace pixtora::bench {

std::string SyntheticLogText(int entries, LogOrder order, int hoursApart) {
    const CTime newest = ParseDateTime("2020-06-30 18:00:00");
    std::string text = "<log>";
    for (int n = 0; n < entries; ++n) {
        // i is the step back from the newest; with OldestFirst and 3 entries, n = 0, 1, 2 gives i
        // = 2, 1, 0, so the oldest is written first.
        const int i = order == LogOrder::NewestFirst ? n : entries - 1 - n;
        const CTime t = newest - static_cast<CTime>(i) * hoursApart * 3600;
        const std::string stamp = FormatTime(t, "%Y/%m/%d/%H%M%S");
        text += "<entry date=\"" + DateTimeText(t) + "\"><caption><![CDATA[A walk along the river, photo " +
                std::to_string(i) + ", with <b>light</b> & shade.]]></caption><title>Photo " + std::to_string(i) +
                "</title><cameramake>Canon EOS 300D</cameramake><author></author><image><src type=\"default\" name=\"" +
                stamp + "_river.jpg\" height=\"375\" width=\"500\"/><src type=\"thumb\" name=\"" + stamp +
                "t_river.jpg\" height=\"105\" width=\"140\"/></image></entry>";
    }
    return text + "</log>";
}

void WriteSyntheticLog(const std::string& path, int entries, LogOrder order, int hoursApart) {
    // Compares entries steps back against the newest time in seconds, one step stricter than the
    // oldest entry (entries - 1 steps back) needs.
    if (ParseDateTime("2020-06-30 18:00:00") < static_cast<CTime>(entries) * hoursApart * 3600) {
        throw std::runtime_error("a synthetic log of " + std::to_string(entries) + " entries would begin before 1970");
    }
    std::ofstream file(path, std::ios::binary);
    file << SyntheticLogText(entries, order, hoursApart);
    // The flush result also reports a file that failed to open, since the stream's error state
    // stays set.
    if (!file.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace pixtora::bench
