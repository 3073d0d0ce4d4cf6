// Text box markup (dialogue prompts and descriptions): the first byte sets
// the width the lines wrap at, the rest is the text, laid out once.
#include "fuzz/support/fuzz_support.h"

#include "shell/gui/text_box_window.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    if (size == 0) return 0;
    CTextBoxWindow box;
    box.width = 20.0f + data[0] * 4.0f;
    box.height = 200.0f;
    box.text.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    box.Reflow();
    std::size_t shown = 0;
    for (const TextLine& line : box.Lines())
        for (const TextRun& run : line.runs) shown += run.text.size();
    FUZZ_CHECK(shown <= box.text.size());
    return 0;
}
