// LookupNameCodes over 100,000 realistic Chinese titles (the search-code
// regeneration calls it once per record). Goal: well under 1 s for all titles.
//
// Links: qj_shell (and through it qj_ui, qj_db, Qt6::Core5Compat), benchmark::benchmark_main.
// The dictionary is taken from KELPO_SOURCE_DIR/resources when that is defined at compile time,
// else from the executable's folder (where the build copies Ime.DCT).
#include "app/shell/uPublic.h"
#include "platform/ui/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <random>

namespace {

void pointAtDictionary()
{
    static bool done = false;
    if (done)
        return;
    done = true;
#ifdef KELPO_SOURCE_DIR
    const QString dir = QStringLiteral(KELPO_SOURCE_DIR "/resources");
#else
    const QString dir = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
#endif
    qj::setProgramDir(dir);
    ResetNameCodeCache();
}

/// 100,000 titles of 1 to 5 common words, some with a Latin word, digits or punctuation,
/// drawn with a fixed seed so every run measures the same input.
const QStringList &titles()
{
    static const QStringList list = [] {
        const QStringList words =
            QStringLiteral("中国 历史 文化 研究 现代 汉语 词典 世界 文学 经典 小说 散文 诗歌 选集 全集 "
                           "教程 基础 原理 方法 应用 技术 管理 经济 发展 社会 科学 自然 哲学 思想 理论 "
                           "实践 计算机 程序 设计 数据 结构 网络 工程 机械 电子 电路 数学 物理 化学 生物 "
                           "医学 临床 护理 中医 药学 农业 林业 环境 地理 旅游 艺术 音乐 美术 书法 绘画 "
                           "摄影 电影 戏剧 教育 心理 儿童 青少年 学生 教师 大学 中学 小学 课本 辅导 练习 "
                           "考试 指南 手册 大全 百科 故事 童话 寓言 传记 回忆录 日记 书信 人物 英雄 战争 "
                           "和平 革命 改革 开放 政治 法律 军事 外交 国际 关系 市场 金融 银行 会计 统计 "
                           "企业 营销 创新 城市 乡村 建筑 交通 能源 信息 系统 安全 质量 标准 规范 概论 "
                           "导论 新编 实用 简明 通俗 读本 论文 报告 年鉴 图书馆 档案 出版 编辑 新闻 语言 "
                           "英语 日语 翻译 写作 阅读 欣赏 批评 评论 红楼梦 三国演义 水浒传 西游记 鲁迅 "
                           "唐诗 宋词 元曲 明清 先秦 两汉 魏晋 隋唐 民国 当代 古代 近代 上海 北京 长江 "
                           "黄河 江南 西部 东方 春天 秋天 月亮 太阳 山水 花鸟 生活 家庭 健康 饮食 养生")
                .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QStringList extras = {QStringLiteral("C++"), QStringLiteral("Java"), QStringLiteral("2013"),
                                    QStringLiteral("（第二版）"), QStringLiteral("：")};
        std::mt19937 rng(20130520);
        std::uniform_int_distribution<int> wordCount(1, 5);
        std::uniform_int_distribution<qsizetype> pickWord(0, words.size() - 1);
        std::uniform_int_distribution<qsizetype> pickExtra(0, extras.size() - 1);
        std::uniform_int_distribution<int> percent(0, 99);
        QStringList out;
        out.reserve(100000);
        for (int i = 0; i < 100000; ++i) {
            QString title;
            const int n = wordCount(rng);
            for (int w = 0; w < n; ++w)
                title += words.at(pickWord(rng));
            if (percent(rng) < 10)
                title += extras.at(pickExtra(rng));
            out << title;
        }
        return out;
    }();
    return list;
}

/// All 100,000 titles per iteration, the dictionary already loaded.
void BM_LookupNameCodes_100000Titles(benchmark::State &state)
{
    pointAtDictionary();
    const QStringList &list = titles();
    if (LookupNameCodes(QStringLiteral("中国")).py != QStringLiteral("zg")) {
        state.SkipWithError("Ime.DCT not found");
        return;
    }
    qsizetype letters = 0;
    for (auto _ : state) {
        for (const QString &title : list) {
            const NameCodes codes = LookupNameCodes(title);
            letters += codes.py.size();
            benchmark::DoNotOptimize(codes);
        }
    }
    state.counters["titles"] = double(list.size());
    state.counters["letters/title"] = double(letters) / double(list.size() * state.iterations());
}
BENCHMARK(BM_LookupNameCodes_100000Titles)->Unit(benchmark::kMillisecond);

/// The first call of a run: loading and hashing the 6,763 lines, plus one lookup.
void BM_LookupNameCodes_LoadDictionary(benchmark::State &state)
{
    pointAtDictionary();
    for (auto _ : state) {
        ResetNameCodeCache();
        benchmark::DoNotOptimize(LookupNameCodes(QStringLiteral("中国")));
    }
}
BENCHMARK(BM_LookupNameCodes_LoadDictionary)->Unit(benchmark::kMillisecond);

} // namespace
