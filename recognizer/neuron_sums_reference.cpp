#include "recognizer/neuron_sums.h"

#include <cfloat>

// Every operation must round to its own type (no wider intermediate, as with x87).
#if FLT_EVAL_METHOD != 0
#error "float and double arithmetic must be evaluated in their own precision"
#endif

void ReferenceNeuronSums(const float* params, int inputs, int neurons, const float* input, float* sums)
{
    for (int neuron = 0; neuron < neurons; ++neuron) {
        float sum = *params++;
        for (int j = 0; j < inputs; ++j)
            sum = static_cast<float>(sum + static_cast<double>(*params++) * input[j]);
        sums[neuron] = sum;
    }
}
