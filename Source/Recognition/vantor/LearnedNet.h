// A convolutional net that decides what a small picture cut out of a page
// shows. Subclasses give the class list, the name and the weight table; the
// architecture, the loading, the input preparation, the forward pass and the
// ranking are shared.
#pragma once

#include "vantor/Image.h"
#include "vantor/NetModel.h"
#include "vantor/SymbolData.h"

#include <memory>
#include <string>
#include <vector>

namespace vantor {

class LearnedNet {
public:
    LearnedNet() = default;
    LearnedNet(const LearnedNet&) = delete;
    LearnedNet& operator=(const LearnedNet&) = delete;
    virtual ~LearnedNet();

    // Builds the net from GetWeights and GetWeightCount; throws
    // FileReadException when the table is not of the declared shape.
    virtual bool Load();
    // Fills the record's result list (as long as the caller made it, at
    // most the class count) with the best classes, best first, probability
    // (output + 1) / 2.
    virtual void Classify(const Image& page, ComplexSymbolData& symbol);
    // The rectangle, the best class and how far its output leads the second
    // (0.95 in place of a lead of 1.05 or more); the page is read reduced by
    // the factor (see PrepareInput).
    virtual void ClassifyBest(const Image& page, const Rect& rect, SymbolData& out, int reduction = 1);
    // The same for the picture PrepareInput gave for the rectangle.
    void ClassifyPrepared(const Image& input, const Rect& rect, SymbolData& out);

    virtual int GetClassCount() const = 0;
    virtual int GetClassCode(unsigned index) const = 0;
    virtual void GetFileName(std::string& name) const = 0;
    virtual int GetWeightCount() const = 0;
    virtual const float* GetWeights() const = 0;

    bool IsLoaded() const { return m_loaded; }
    // The forward pass over a 29 x 29 grey picture; afterwards Output(i)
    // holds the output of class index i. Throws std::invalid_argument for a
    // picture of another size.
    void Compute(const Image& picture);
    float Output(int index) const;

    // The picture a net is given for a rectangle of the page: the cut,
    // stretched to the input size when it is not already that size. With a
    // reduction above 1 the cut is first reduced by that factor, squares of
    // the page averaged into one sample.
    static Image PrepareInput(const Image& page, const Rect& rect, int reduction = 1);

protected:
    // Loading starts from scratch: a net whose table fails stays unloaded.
    void Unload();
    // Takes a model that is already built (shared by every net of its kind).
    void Adopt(std::shared_ptr<const NetModel> model);

private:
    struct RankedClass {
        int code;
        float output;
    };
    // Cuts the rectangle out of the page, stretched to the input size when
    // it is not already that size, computes and ranks the classes.
    void RankClasses(const Image& page, const Rect& rect, int reduction = 1);

    std::shared_ptr<const NetModel> m_model;
    bool m_loaded = false;
    int m_classes = 0;
    std::vector<float> m_outputs;   // one per class, then padding
    std::vector<RankedClass> m_ranking;
};

} // namespace vantor
