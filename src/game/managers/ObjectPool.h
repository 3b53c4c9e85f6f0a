#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pondaro {

class Ball;

// One pool of pooled balls of one class: objects are made ahead, handed out last-in first-out
// and taken back by their own remove(). The pool owns every object it made.
class ObjectPool {
public:
    using Maker = std::function<std::shared_ptr<Ball>()>;
    static inline const std::string BALL_CLASS_PREFIX = "com.kelbrin.Game.Objects.";

    // Throws std::runtime_error when the class is not in the class table.
    ObjectPool(const std::string& className, unsigned maxPoolSize, unsigned growSize);
    ~ObjectPool();
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // Initialised, marked in use, and of a new generation.
    std::shared_ptr<Ball> getAvailableObject();
    // An object not in use from this pool is ignored.
    void releaseObject(Ball* obj);
    // Destroys every object of the pool, those in use too.
    void cleanUp();

    // Full class name -> maker: the bubble classes the pool can make.
    static const std::map<std::string, Maker>& _classTable();

    const std::string& className() const { return _className; }
    unsigned maxPoolSize() const { return _maxPoolSize; }
    unsigned growSize() const { return _growSize; }
    size_t availableCount() const { return _availableObjectStack.size(); }
    size_t usedCount() const { return _usedObjectStack.size(); }

private:
    void growAvailablePool(unsigned n);

    std::string _className;
    Maker _dataClass;
    unsigned _maxPoolSize = 0;
    unsigned _growSize = 0;
    std::vector<std::shared_ptr<Ball>> _availableObjectStack;
    std::vector<std::shared_ptr<Ball>> _usedObjectStack;
};

} // namespace pondaro
