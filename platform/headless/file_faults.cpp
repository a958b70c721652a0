// The fault plan and the trace, answering the POSIX file service's hook.
#include "platform/headless/file_faults.h"

#include <cstdio>
#include <cstring>

namespace platform::headless {
namespace {

constexpr int NameBytes = 256;

// A planned failure. seen counts the matching operations since the fault was planned, and the
// fault fires once seen reaches nth, which counts from 1.
struct Fault {
    FileOperation operation;
    char name[NameBytes];
    uint16_t error;
    uint16_t nth;
    uint16_t seen;
};
constexpr int MaxFaults = 32;
Fault Faults[MaxFaults];
int FaultCount = 0;

// Each entry's name points into Counters, so a counter must keep its place for as long as the
// trace is read.
TracedOperation Trace[TraceCapacity];
int TraceLength = 0;

// The distinct operations on distinct names so far, with how many of each there were.
struct TraceCounter {
    FileOperation operation;
    char name[NameBytes];
    uint16_t count;
};
constexpr int MaxCounters = 64;
TraceCounter Counters[MaxCounters];
int CounterCount = 0;

void Record(FileOperation operation, const char* name) {
    TraceCounter* counter = nullptr;
    for (int i = 0; i < CounterCount && counter == nullptr; ++i)
        if (Counters[i].operation == operation && std::strcmp(Counters[i].name, name) == 0)
            counter = &Counters[i];
    if (counter == nullptr) {
        // With all 64 counters taken, an operation on a new pair of kind and name stays out of the
        // trace; the pairs already known go on being counted.
        if (CounterCount == MaxCounters) return;
        counter = &Counters[CounterCount++];
        counter->operation = operation;
        std::snprintf(counter->name, sizeof counter->name, "%s", name);
        counter->count = 0;
    }
    ++counter->count;
    if (TraceLength < TraceCapacity)
        Trace[TraceLength++] = {operation, counter->name, counter->count};
}

// The planned error for this operation on this file, 0 for none; counts the operation.
uint16_t PlannedFault(FileOperation operation, const char* name) {
    // Recorded before the plan is looked at, so an operation that is made to fail appears in the
    // trace too.
    Record(operation, name);
    uint16_t result = 0;
    // The loop does not stop at the first hit, because every matching fault must count this
    // operation. With faults planned for the 1st and 2nd open of one file, the first open raises
    // both counts to 1 and the second open then fires the other fault. If two fire at once, the
    // earlier planned one gives the error.
    for (int i = 0; i < FaultCount; ++i) {
        Fault& fault = Faults[i];
        if (fault.operation != operation) continue;
        if (std::strcmp(fault.name, name) != 0) continue;
        ++fault.seen;
        if (fault.seen == fault.nth && result == 0) result = fault.error;
    }
    return result;
}

} // namespace

bool InjectFault(FileOperation operation, const char* name, uint16_t error, uint16_t nth) {
    // A name that would not fit whole is refused, since a shortened one could never match in
    // PlannedFault.
    if (FaultCount == MaxFaults || std::strlen(name) >= NameBytes) return false;
    Fault& fault = Faults[FaultCount++];
    fault.operation = operation;
    std::snprintf(fault.name, NameBytes, "%s", name);
    fault.error = error;
    fault.nth = nth == 0 ? 1 : nth;
    fault.seen = 0;
    return true;
}

int TracedCount() {
    return TraceLength;
}

const TracedOperation& TracedAt(int index) {
    // The index is not checked: it must be from 0 to TracedCount() - 1.
    return Trace[index];
}

const char* OperationName(FileOperation operation) {
    // Indexed by the value of the enumerator, so the order must follow FileOperation.
    static const char* const Names[] = {"open",  "create", "seek",  "read",
                                        "write", "close",  "rename"};
    return Names[static_cast<int>(operation)];
}

void ResetFiles() {
    platform::os::CloseAllFiles();
    platform::os::SetOperationHook(PlannedFault);
    TraceLength = 0;
    CounterCount = 0;
    FaultCount = 0;
}

} // namespace platform::headless
