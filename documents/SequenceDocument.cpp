#include "documents/SequenceDocument.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace basepad {

// One change of a feature step: `before` is what stood at `index` before it
// (none for an added feature), `after` what stands there after it (none for a
// removed one).
struct SequenceDocument::FeatureChange {
    std::size_t index = 0;
    std::optional<Feature> before;
    std::optional<Feature> after;
};

// One undoable edit: [offset, offset + removed) replaced by `inserted` bytes.
// Only the side that is not in the text is kept (in `stash`), and undo and
// redo swap it with the text, so a step costs its own bytes and no copy of
// the whole sequence.
struct SequenceDocument::Step {
    std::int64_t offset = 0;
    std::int64_t removed = 0;
    std::int64_t inserted = 0;
    std::string stash;
    const void* view = nullptr;
    ViewMarks before;
    ViewMarks after;
    bool typing = false;
    std::uint64_t run = 0;
    // One per companion that kept something, in the order they were asked.
    std::vector<std::pair<EditCompanion*, std::unique_ptr<EditMemento>>> mementos;
    // A step of the features alone (the text untouched) when not empty.
    std::vector<FeatureChange> features;

    // The spare capacity of a whole text moved here is address space, never touched.
    [[nodiscard]] std::size_t HeldBytes() const {
        std::size_t bytes = sizeof(*this) + stash.size();
        for (const auto& [companion, memento] : mementos) bytes += memento->Bytes();
        for (const FeatureChange& change : features) {
            bytes += sizeof(change);
            if (change.before) bytes += change.before->HeapBytes();
            if (change.after) bytes += change.after->HeapBytes();
        }
        return bytes;
    }
};

namespace {

struct FeatureMementoHolder final : EditMemento {
    FeatureMemento kept;
    [[nodiscard]] std::size_t Bytes() const override {
        std::size_t bytes = sizeof(*this);
        for (const auto& entry : kept.entries) bytes += sizeof(entry) + entry.feature.HeapBytes();
        return bytes;
    }
};

}  // namespace

// Moves the document's features with the text. An insertion keeps no
// memento: deleting the inserted bases again puts every feature back as it
// was, so typing still merges into one step.
class SequenceDocument::FeatureFollower final : public EditCompanion {
public:
    explicit FeatureFollower(FeatureTable& table) : table_(table) {}

    std::unique_ptr<EditMemento> Capture(const TextEdit& edit) override {
        if (table_.empty() || edit.removed == 0) return nullptr;
        auto holder = std::make_unique<FeatureMementoHolder>();
        holder->kept = table_.Capture(edit.offset, edit.removed);
        if (holder->kept.entries.empty()) return nullptr;
        return holder;
    }
    void Follow(const TextEdit& edit) override {
        if (!table_.empty()) table_.ApplyEdit(edit.offset, edit.removed, edit.inserted);
    }
    void Restore(const TextEdit& reverse, const EditMemento* memento) override {
        if (!table_.empty()) table_.ApplyEdit(reverse.offset, reverse.removed, reverse.inserted);
        if (memento) table_.Restore(static_cast<const FeatureMementoHolder*>(memento)->kept);
    }

private:
    FeatureTable& table_;
};

SequenceDocument::SequenceDocument(SequenceKind kind)
    : kind_(kind), follower_(std::make_unique<FeatureFollower>(features_)) {
    EnsureHeadroom();
    companions_.push_back(follower_.get());
}

SequenceDocument::~SequenceDocument() = default;

template <typename Call>
void SequenceDocument::Notify(Call call) {
    // A listener may remove itself (or another) while it is told.
    const std::vector<DocumentListener*> listeners = listeners_;
    for (DocumentListener* listener : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) call(*listener);
}

void SequenceDocument::SwapBytes(std::int64_t offset, std::int64_t currentLength, std::string& stash) {
    const auto p = static_cast<std::size_t>(offset);
    const auto n = static_cast<std::size_t>(currentLength);
    if (p == 0 && n == text_.size()) {
        text_.swap(stash);
        EnsureHeadroom();
    } else if (n == stash.size()) {
        std::swap_ranges(stash.begin(), stash.end(), text_.begin() + static_cast<std::ptrdiff_t>(p));
    } else {
        std::string out = text_.substr(p, n);
        text_.replace(p, n, stash);
        stash = std::move(out);
    }
}

// A loaded text comes with no spare capacity, and the string's first growth
// copies the whole genome: pay that at load time, not on the first keystroke.
// The spare part is address space only until typing reaches it.
void SequenceDocument::EnsureHeadroom() {
    if (text_.capacity() < CapacityFor(text_.size())) text_.reserve(CapacityFor(text_.size()));
}

void SequenceDocument::ResetText(std::string text) {
    Notify([](DocumentListener& l) { l.TextAboutToChange(); });
    const bool hadFeatures = !features_.empty();
    features_ = FeatureTable();
    text_ = std::move(text);
    EnsureHeadroom();
    steps_.clear();
    index_ = 0;
    cleanIndex_ = 0;
    forcedModified_ = false;
    BreakTypingRun();
    for (EditCompanion* companion : companions_) companion->Reset();
    Notify([](DocumentListener& l) { l.TextReset(); });
    FinishChange(hadFeatures);
}

void SequenceDocument::NotifyFeatures(bool hadFeatures) {
    if (hadFeatures || !features_.empty()) Notify([](DocumentListener& l) { l.FeaturesChanged(); });
}

// What every change tells its listeners last, in this order.
void SequenceDocument::FinishChange(bool hadFeatures) {
    NotifyFeatures(hadFeatures);
    UpdateModified();
    Notify([](DocumentListener& l) { l.HistoryChanged(); });
}

// An edit after undo drops the steps that could have been redone, and the
// saved state with them when it was one of those.
void SequenceDocument::DropRedoSteps() {
    steps_.erase(steps_.begin() + index_, steps_.end());
    if (cleanIndex_ > index_) cleanIndex_ = -1;
}

void SequenceDocument::PushStep(std::unique_ptr<Step> step) {
    steps_.push_back(std::move(step));
    ++index_;
    if (index_ > kUndoSteps) DropOldestSteps(index_ - kUndoSteps);
}

void SequenceDocument::DropOldestSteps(int drop) {
    steps_.erase(steps_.begin(), steps_.begin() + drop);
    index_ -= drop;
    cleanIndex_ = cleanIndex_ < drop ? -1 : cleanIndex_ - drop;
}

bool SequenceDocument::Replace(std::int64_t offset, std::int64_t removed, std::string bytes,
                               const EditContext& context) {
    offset = std::clamp<std::int64_t>(offset, 0, Length());
    removed = std::clamp<std::int64_t>(removed, 0, Length() - offset);
    if (removed == 0 && bytes.empty()) return false;
    const TextEdit edit{offset, removed, static_cast<std::int64_t>(bytes.size())};

    auto step = std::make_unique<Step>();
    step->offset = offset;
    step->removed = removed;
    step->inserted = edit.inserted;
    step->view = context.view;
    step->before = context.before;
    step->after = context.after;
    step->typing = context.typing;
    if (!context.typing) BreakTypingRun();
    step->run = typingRun_;
    for (EditCompanion* companion : companions_)
        if (auto memento = companion->Capture(edit)) step->mementos.emplace_back(companion, std::move(memento));

    DropRedoSteps();

    step->stash = std::move(bytes);
    Notify([](DocumentListener& l) { l.TextAboutToChange(); });
    SwapBytes(offset, removed, step->stash);
    for (EditCompanion* companion : companions_) companion->Follow(edit);

    // Typing goes on where the last typed character went in, over no
    // selection, in the same run, and never into the saved state's step.
    Step* top = index_ > 0 ? steps_[static_cast<std::size_t>(index_ - 1)].get() : nullptr;
    const bool merge = top && top->typing && step->typing && index_ != cleanIndex_ && top->run == step->run &&
                       step->removed == 0 && step->mementos.empty() && step->offset == top->offset + top->inserted;
    const EditEvent event{edit, EditCause::Edit, context.view, &context.after};
    const bool hadFeatures = !features_.empty() || !step->mementos.empty();
    if (merge) {
        top->inserted += step->inserted;
        top->after = step->after;
    } else {
        PushStep(std::move(step));
        TrimHistory();
    }
    Notify([&](DocumentListener& l) { l.TextEdited(event); });
    FinishChange(hadFeatures);
    return true;
}

// The oldest steps go until the history fits its bytes; the newest stays.
void SequenceDocument::TrimHistory() {
    const int count = StepCount();
    if (count <= 1 || index_ != count) return;
    std::size_t total = UndoBytes();
    if (total <= undoByteLimit_) return;
    int drop = 0;
    while (drop < count - 1 && total > undoByteLimit_) total -= steps_[static_cast<std::size_t>(drop++)]->HeldBytes();
    DropOldestSteps(drop);
}

std::size_t SequenceDocument::UndoBytes() const {
    std::size_t total = 0;
    for (const auto& step : steps_) total += step->HeldBytes();
    return total;
}

bool SequenceDocument::Undo() {
    if (!CanUndo()) return false;
    Replay(*steps_[static_cast<std::size_t>(--index_)], true);
    return true;
}

bool SequenceDocument::Redo() {
    if (!CanRedo()) return false;
    Replay(*steps_[static_cast<std::size_t>(index_++)], false);
    return true;
}

// Undo puts back what the step replaced; redo makes the step again.
void SequenceDocument::Replay(Step& step, bool undo) {
    if (!step.features.empty()) {
        ApplyFeatureChanges(step, undo);
        return;
    }
    const bool hadFeatures = !features_.empty();
    Notify([](DocumentListener& l) { l.TextAboutToChange(); });
    SwapBytes(step.offset, undo ? step.inserted : step.removed, step.stash);
    BreakTypingRun();
    const TextEdit edit = undo ? TextEdit{step.offset, step.inserted, step.removed}
                               : TextEdit{step.offset, step.removed, step.inserted};
    if (undo) {
        // Companions that kept nothing still hear the edit.
        for (EditCompanion* companion : companions_) {
            const auto kept = std::find_if(step.mementos.begin(), step.mementos.end(),
                                           [companion](const auto& entry) { return entry.first == companion; });
            companion->Restore(edit, kept == step.mementos.end() ? nullptr : kept->second.get());
        }
    } else {
        for (EditCompanion* companion : companions_) companion->Follow(edit);
    }
    const EditEvent event = undo ? EditEvent{edit, EditCause::Undo, step.view, &step.before}
                                 : EditEvent{edit, EditCause::Redo, step.view, &step.after};
    Notify([&](DocumentListener& l) { l.TextEdited(event); });
    FinishChange(hadFeatures);
}

void SequenceDocument::SetModified(bool modified) {
    forcedModified_ = modified;
    if (!modified) cleanIndex_ = index_;
    UpdateModified();
}

void SequenceDocument::UpdateModified() {
    const bool modified = forcedModified_ || cleanIndex_ != index_;
    if (modified == modified_) return;
    modified_ = modified;
    Notify([modified](DocumentListener& l) { l.ModifiedChanged(modified); });
}

void SequenceDocument::SetCircular(bool circular) {
    circular = circular && kind_ == SequenceKind::DNA;
    if (circular == circular_) return;
    circular_ = circular;
    Notify([circular](DocumentListener& l) { l.CircularChanged(circular); });
}

void SequenceDocument::SetDescription(std::string description) {
    if (description == description_) return;
    description_ = std::move(description);
    Notify([](DocumentListener& l) { l.DescriptionChanged(); });
}

// --- features ---------------------------------------------------------------

void SequenceDocument::SetFeatures(FeatureTable features) {
    const bool hadFeatures = !features_.empty();
    features_ = std::move(features);
    if (!steps_.empty()) {
        forcedModified_ = forcedModified_ || modified_;
        steps_.clear();
        index_ = 0;
        cleanIndex_ = 0;
        BreakTypingRun();
    }
    FinishChange(hadFeatures);
}

void SequenceDocument::AddFeature(Feature feature) {
    std::vector<FeatureChange> changes(1);
    changes[0].index = features_.size();
    changes[0].after = std::move(feature);
    PushFeatureStep(std::move(changes));
}

void SequenceDocument::ReplaceFeature(std::size_t index, Feature feature) {
    if (index >= features_.size()) return;
    std::vector<FeatureChange> changes(1);
    changes[0].index = index;
    changes[0].before = features_.At(index);
    changes[0].after = std::move(feature);
    PushFeatureStep(std::move(changes));
}

void SequenceDocument::RemoveFeature(std::size_t index) {
    if (index >= features_.size()) return;
    std::vector<FeatureChange> changes(1);
    changes[0].index = index;
    changes[0].before = features_.At(index);
    PushFeatureStep(std::move(changes));
}

void SequenceDocument::AddFeatures(std::vector<Feature> features) {
    if (features.empty()) return;
    std::vector<FeatureChange> changes(features.size());
    for (std::size_t i = 0; i < features.size(); ++i) {
        changes[i].index = features_.size() + i;
        changes[i].after = std::move(features[i]);
    }
    PushFeatureStep(std::move(changes));
}

// A feature step goes into the history like a text edit (dropping the steps
// that could have been redone) and is then applied as its redo.
void SequenceDocument::PushFeatureStep(std::vector<FeatureChange> changes) {
    auto step = std::make_unique<Step>();
    step->features = std::move(changes);
    BreakTypingRun();
    DropRedoSteps();
    PushStep(std::move(step));
    ApplyFeatureChanges(*steps_.back(), false);
    TrimHistory();
}

void SequenceDocument::ApplyFeatureChanges(const Step& step, bool undo) {
    const bool hadFeatures = !features_.empty();
    BreakTypingRun();
    if (undo) {
        for (auto change = step.features.rbegin(); change != step.features.rend(); ++change) {
            if (!change->before)
                features_.Erase(change->index);
            else if (!change->after)
                features_.Insert(change->index, *change->before);
            else
                features_.Replace(change->index, *change->before);
        }
    } else {
        for (const FeatureChange& change : step.features) {
            if (!change.after)
                features_.Erase(change.index);
            else if (!change.before && change.index == features_.size())
                features_.Append(*change.after);
            else if (!change.before)
                features_.Insert(change.index, *change.after);
            else
                features_.Replace(change.index, *change.after);
        }
    }
    FinishChange(hadFeatures);
}

void SequenceDocument::SetGenBankHeader(std::optional<GenBankRecord> record) {
    if (record) record->features = FeatureTable();
    genBank_ = std::move(record);
}

void SequenceDocument::AddListener(DocumentListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void SequenceDocument::RemoveListener(DocumentListener* listener) { std::erase(listeners_, listener); }

void SequenceDocument::AddCompanion(EditCompanion* companion) {
    if (std::find(companions_.begin(), companions_.end(), companion) == companions_.end())
        companions_.push_back(companion);
}

// Its mementos in the history go with it: they could never be restored.
void SequenceDocument::RemoveCompanion(EditCompanion* companion) {
    std::erase(companions_, companion);
    for (auto& step : steps_)
        std::erase_if(step->mementos, [companion](const auto& entry) { return entry.first == companion; });
}

}  // namespace basepad
