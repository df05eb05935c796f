#include "BatchPlanner.h"

bool BatchPlanner::Plan(std::size_t first, long long counter) {
    m_batch.clear();
    bool recorded = false;
    for (std::size_t i = first; i < m_list.files.size() && m_batch.size() < kBatchSize; ++i) {
        const FileInHand file = m_list.InHand(i);
        const Decision decision = m_rules.Decide(file, counter);
        m_batch.push_back({i, decision});
        counter = decision.nextCounter;  // the plan's own, for the next file
        if (decision.kind != Decision::Kind::Rename) continue;
        if (file.listed.nameIsTarget) m_view.Remove(file.oldName);
        m_view.MarkTaken(file.extension, decision.number);
        // Planned again as before a rollback: its record is in the journal already.
        if (m_journal == nullptr || RecordedAhead(i, decision.number)) continue;
        Record(file, decision.number);
        recorded = true;
    }
    m_recordedAhead.clear();
    return !recorded || m_journal->Commit();
}

void BatchPlanner::RollBack(std::size_t fromEntry) {
    m_recordedAhead.clear();
    for (std::size_t i = m_batch.size(); i-- > fromEntry;) {
        const Planned& planned = m_batch[i];
        if (planned.decision.kind != Decision::Kind::Rename) continue;
        if (i > fromEntry) m_recordedAhead.emplace_back(planned.file, planned.decision.number);
        const FileInHand file = m_list.InHand(planned.file);
        m_view.MarkFree(file.extension, planned.decision.number);
        if (file.listed.nameIsTarget) m_view.Add(file.oldName);
    }
}

void BatchPlanner::Record(const FileInHand& file, long long n) {
    if (m_journal == nullptr) return;
    // The identity a file made later under a freed inode cannot have, as
    // cheaply as the directory can tell it.
    const FileIdentity listed = file.listed.Identity();
    FileIdentity identity;
    if (!m_directory.IdentifyListed(file.oldName.data(), listed, identity)) identity = listed;
    m_journal->Add(file.oldName, m_names.Compose(file.extensionText, n), identity);
}

bool BatchPlanner::RecordedAhead(std::size_t file, long long number) const {
    for (const auto& [recordedFile, recordedNumber] : m_recordedAhead) {
        if (recordedFile == file && recordedNumber == number) return true;
    }
    return false;
}
