#include "batch/RowStatus.h"

namespace ornifex {

const char* RowStatusKey(TRowStatus status) {
    switch (status) {
        case TRowStatus::Ready:
            return "준비";
        case TRowStatus::Converting:
            return "변환";
        case TRowStatus::Success:
            return "성공";
        case TRowStatus::Fail:
            return "실패";
        case TRowStatus::Stopped:
            return "중지됨";
    }
    return "";
}

}  // namespace ornifex
