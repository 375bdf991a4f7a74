// Importing a large .xlsx (460 000 rows, about 25 MB) through calvex-cli import, as a user's script
// would: the whole worksheet, and only its first 100 rows (--end 100). Goal: the whole file within
// 4 s and 300 MB. Each run is a child process, so its peak memory (max RSS) is its own; the
// counters give wall time, CPU time and peak memory of the last run.
//
// The workbook is written once (libxlsxwriter, constant-memory mode: inline strings, as generators
// write them) into $TMPDIR/calvex-bench and reused.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <vector>

namespace {

constexpr int kRows = 460000;

const char *const kNames[] = {"平整场地", "挖土方", "回填土", "C20混凝土垫层", "C30混凝土基础", "砖基础", "钢筋制作安装",
                              "模板", "砌筑外墙", "内墙抹灰", "外墙涂料", "楼地面找平", "屋面防水", "门窗安装"};
const char *const kUnits[] = {"m2", "m3", "t", "m", "樘"};

QString workbookPath()
{
    const QString dir = QDir::tempPath() + QStringLiteral("/calvex-bench");
    QDir().mkpath(dir);
    return dir + QStringLiteral("/import-460k.xlsx");
}

// Columns: 序号, 定额编号, 项目名称, 部位, 计算公式, 数量 (0.00), 单位, 备注.
bool writeWorkbook(const QString &path)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook *book = workbook_new_opt(name.constData(), &options);
    if (!book)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book, "工程量");
    lxw_format *twoPlaces = workbook_add_format(book);
    format_set_num_format(twoPlaces, "0.00");
    const char *titles[] = {"序号", "定额编号", "项目名称", "部位", "计算公式", "数量", "单位", "备注"};
    for (int c = 0; c < 8; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), titles[c], nullptr);
    std::mt19937 random(7);
    for (int r = 1; r <= kRows; ++r) {
        const int a = int(random() % 900) + 100, b = int(random() % 90) + 10, c = int(random() % 9) + 1;
        worksheet_write_number(sheet, lxw_row_t(r), 0, r, nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 1, QStringLiteral("%1-%2").arg(r % 40 + 1).arg(r % 300 + 1).toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 2, kNames[r % 14], nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 3, QStringLiteral("%1层").arg(r % 30 + 1).toUtf8().constData(), nullptr);
        const QString formula = QStringLiteral("%1.%2*%3.%4*%5").arg(a / 100).arg(a % 100).arg(b / 10).arg(b % 10).arg(c);
        worksheet_write_string(sheet, lxw_row_t(r), 4, formula.toUtf8().constData(), nullptr);
        worksheet_write_number(sheet, lxw_row_t(r), 5, (a / 100.0) * (b / 10.0) * c, twoPlaces);
        worksheet_write_string(sheet, lxw_row_t(r), 6, kUnits[r % 5], nullptr);
        if (r % 7 == 0)
            worksheet_write_string(sheet, lxw_row_t(r), 7, "复核", nullptr);
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

struct ChildRun {
    bool ok = false;
    double wallSeconds = 0, cpuSeconds = 0, maxRssMB = 0;
};

ChildRun runCli(const std::vector<QByteArray> &args)
{
    ChildRun run;
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(CALVEX_CLI_PATH));
    for (const QByteArray &a : args)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = fork();
    if (pid == 0) {
        execv(CALVEX_CLI_PATH, argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.wallSeconds = double(clock.nsecsElapsed()) / 1e9;
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.maxRssMB = double(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void importBench(benchmark::State &state, bool first100)
{
    const QString book = workbookPath();
    if (!QFile::exists(book) && !writeWorkbook(book)) {
        state.SkipWithError("could not write the workbook");
        return;
    }
    const QString out = QDir::tempPath() + QStringLiteral("/calvex-bench/imported.Fac");
    std::vector<QByteArray> args{"import", QFile::encodeName(book), "--map",
                                 QStringLiteral("定额编号=B,项目名称=C,部位=D,计算公式=E,单位=G,备注=H").toUtf8(), "-o",
                                 QFile::encodeName(out)};
    if (first100) {
        args.push_back("--end");
        args.push_back("100");
    }
    ChildRun last;
    for (auto _ : state) {
        last = runCli(args);
        if (!last.ok) {
            state.SkipWithError("calvex-cli import failed");
            return;
        }
        state.SetIterationTime(last.wallSeconds);
    }
    state.counters["cpu_s"] = last.cpuSeconds;
    state.counters["max_rss_MB"] = last.maxRssMB;
    state.counters["file_MB"] = double(QFile(book).size()) / (1 << 20);
    QFile::remove(out);
}

void BM_ImportWholeWorkbook(benchmark::State &state) { importBench(state, false); }
void BM_ImportFirst100Rows(benchmark::State &state) { importBench(state, true); }

} // namespace

BENCHMARK(BM_ImportWholeWorkbook)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportFirst100Rows)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
