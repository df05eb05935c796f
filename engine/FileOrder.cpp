/*
 * Turns the setting's number into the object that sorts a directory's files; only the order by
 * name is given the file system.
 */
#include "FileOrder.h"

#include "DateOrder.h"
#include "NameOrder.h"
#include "RunSettings.h"

std::unique_ptr<IFileOrder> FileOrderFor(int kind, const IFileSystem& fileSystem) {
    switch (kind) {
    case kOrderByName: return std::make_unique<NameOrder>(fileSystem);
    case kOrderByTaken: return std::make_unique<DateOrder>(DateOrder::Date::Taken);
    case kOrderByModified: return std::make_unique<DateOrder>(DateOrder::Date::Modified);
    default: return nullptr;
    }
}
