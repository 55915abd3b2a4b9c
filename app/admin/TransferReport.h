#pragma once

#include "db/DatabaseTransfer.h"

#include <functional>

namespace kovra::admin {

struct Invocation;

// What the migrate-to-server and migrate-to-file subcommands print: each table as its copy starts (on
// standard error), and at the end each table's rows, which the transfer has checked against the source.
std::function<void(const QString& table)> tableStarted(const Invocation& invocation);
void printCounts(const Invocation& invocation, const QList<db::transfer::TableCount>& counts);

} // namespace kovra::admin
