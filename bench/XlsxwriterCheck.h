#pragma once

#include <stdexcept>
#include <xlsxwriter.h>

namespace kovra::bench {

// libxlsxwriter's errors as exceptions. Inline: the reference writers call it for every cell they time.
inline void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(lxw_strerror(error));
}

} // namespace kovra::bench
