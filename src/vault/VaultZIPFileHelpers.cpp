#include "vault/VaultZIPFileHelpers.h"

#include "vault/VaultZIPFile.h"

#include <QFile>

#include <climits>

namespace VaultZIPFileHelpers {

std::string fsPath(const QString &path) { return QFile::encodeName(path).toStdString(); }
QString displayPath(const std::string &path) { return QFile::decodeName(path.c_str()); }

bool endsWithSeparator(const std::string &s)
{
    return !s.empty() && s.back() == '/';
}

std::string lastPathComponent(const std::string &path)
{
    size_t end = path.size();
    while (end > 1 && path[end - 1] == '/')
        --end;
    if (end == 1 && path[0] == '/')
        return "/";
    const size_t slash = path.rfind('/', end - 1);
    const size_t begin = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(begin, end - begin);
}

std::string appendPathComponent(const std::string &base, const std::string &component)
{
    if (base.empty())
        return component;
    if (base.back() == '/')
        return base + component;
    return base + "/" + component;
}

VaultFileResult mappedError(zip_error_t *error)
{
    return libzipErrToVaultFileResult(error != nullptr ? zip_error_code_zip(error) : ZIP_ER_INVAL);
}

uint32_t clampToUInt32(uint64_t value)
{
    return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}

} // namespace VaultZIPFileHelpers
